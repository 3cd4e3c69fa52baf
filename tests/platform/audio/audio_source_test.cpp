/*
 * Checks which voices an AudioSource starts and ends, using a recording device in place of real
 * output. SourceWorld registers that device as the engine's AudioDevice service and creates a
 * looping source; tests call the source and then read what the device still holds. Playing state
 * is tested separately against the game clock, since it must hold with no device registered. The
 * last test runs the headless player and looks for the sound in the log instead.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "app/headless_player.h"
#include "app/runtime.h"
#include "test_world.h"

namespace pb {
namespace {

// Remembers the voices a source asked for, as the desktop's device would start them.
struct FakeDevice : AudioDevice {
    // Keyed by a rising voice number, so heard() lists the clips in the order they were started.
    std::map<Voice, std::string> playing;
    // Starts at 1 because play returns 0 for a clip that got no voice.
    Voice next = 1;
    Voice play(AudioSource&, const std::string& clip, bool loop) override {
        if (!hasClip(clip)) return 0;
        playing[next] = clip + (loop ? " (loop)" : "");
        return next++;
    }
    void stop(Voice v) override { playing.erase(v); }
    bool hasClip(const std::string& clip) const override { return clip != "unknown"; }
    std::string heard() const {
        std::string out;
        for (auto& [v, clip] : playing) out += (out.empty() ? "" : ", ") + clip;
        return out;
    }
};

struct SourceWorld {
    test::TestWorld world;
    FakeDevice device;
    AudioSource* source;
    SourceWorld() {
        world.engine.setService<AudioDevice>(&device);
        source = &world.engine.createObject("Dog").addComponent<AudioSource>();
        source->clip = "music";
        source->loop = true;
        world.frames();
    }
    // Members are destroyed in reverse order, so the device goes before the world. Clearing the
    // service first keeps the engine from holding a dangling pointer.
    ~SourceWorld() { world.engine.setService<AudioDevice>(nullptr); }
};

TEST(AudioSource, PlayReplacesItsMainVoiceAndOneShotsOverlap) {
    SourceWorld w;
    w.source->Play();
    w.source->PlayOneShot("bark");
    w.source->PlayOneShot("bark");
    w.source->PlayOneShot("unknown");  // noted, but the device has nothing to play
    w.source->Play();
    // The first music voice is 1 and the barks are 2 and 3. The second Play drops voice 1 and
    // starts voice 4, which is why music now comes last.
    EXPECT_EQ(w.device.heard(), "bark, bark, music (loop)");
    EXPECT_EQ(w.source->lastPlayed(), "music");
    // Counts requests rather than voices: two Plays and three one-shots, including the clip the
    // device refused.
    EXPECT_EQ(w.source->playCount(), 5);
}

TEST(AudioSource, StopDisableAndDestroyEndEveryVoice) {
    struct Case {
        const char* how;
        void (*end)(SourceWorld&);
    };
    const Case cases[] = {
        {"stop", [](SourceWorld& w) { w.source->Stop(); }},
        {"disable", [](SourceWorld& w) { w.source->setEnabled(false); }},
        {"hide the object", [](SourceWorld& w) { w.source->gameObject().setActive(false); }},
        {"destroy", [](SourceWorld& w) { w.world.engine.destroy(w.source->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SourceWorld w;
        w.source->Play();
        // A one-shot runs beside the main voice, so each way of ending has to reach both.
        w.source->PlayOneShot("bite");
        c.end(w);
        // Gives the engine a frame to carry out the change. After destroy the source pointer may
        // be dead, so only the device is asked below.
        w.world.frames();
        EXPECT_EQ(w.device.heard(), "");
    }
}

TEST(AudioSource, PlayingFollowsTheGameClockWithOrWithoutADevice) {
    for (bool withDevice : {false, true}) {
        SCOPED_TRACE(withDevice ? "desktop" : "headless");
        SourceWorld w;
        if (!withDevice) w.world.engine.setService<AudioDevice>(nullptr);
        w.world.step = 0.02f;
        w.source->clipLength = 0.5f;
        w.source->PlayOneShot("bark");
        // At 0.02 s a frame the 0.5 s clip lasts 25 frames. Checking after 24 (0.48 s) and 26
        // (0.52 s) avoids the exact boundary, where float rounding could decide.
        w.world.frames(24);
        EXPECT_TRUE(w.source->isPlaying());
        w.world.frames(2);
        EXPECT_FALSE(w.source->isPlaying());
        w.source->Play();  // a loop plays until stopped
        // 500 frames are 10 s, twenty times clipLength, so a loop that expired with its clip would
        // show.
        w.world.frames(500);
        EXPECT_TRUE(w.source->isPlaying());
        w.source->Stop();
        EXPECT_FALSE(w.source->isPlaying());
    }
}

TEST(AudioSource, HeadlessRunHasNoDeviceAndNotesWhatWouldHavePlayed) {
    test::TempDir dir;
    app::RuntimeOptions o;
    o.contentDir = app::defaultContentDir();
    o.dataDir = dir.path();
    o.echoLog = false;
    app::Runtime rt(o);
    app::HeadlessOptions h;
    h.startScene = "GamePlay";
    h.seconds = 0.5;
    std::ostringstream out;
    EXPECT_EQ(app::runHeadless(rt, h, out), 0) << out.str();
    EXPECT_EQ(rt.engine().service<AudioDevice>(), nullptr);
    const auto& lines = rt.engine().log().entries();
    // With no device to ask, the Debug log entry is the only evidence that the scene wanted this
    // sound.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogEntry& e) {
        return e.level == LogLevel::Debug && e.text == "sound music_calm on Music";
    }));
    EXPECT_EQ(out.str().find("sound "), std::string::npos) << "the timeline itself stays as it was";
}

}  // namespace
}  // namespace pb
