// What a person hears, checked on what OpenAL Soft's file writer wrote: the device mixes in real
// time into a WAV file, which is read back once the device is closed.
#include "platform/desktop/openal_audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/desktop/ogg_clip.h"
#include "platform/render/camera.h"
#include "platform/sdk/application.h"
#include "test_world.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its settings once a process, so every device of this program writes here.
const fs::path& waveFile() {
    // The static initialiser runs once, on the first call. That call has to come before any device
    // is opened, or the library would already have read other settings.
    static const fs::path file = [] {
        // The process id keeps test programs running at the same time from writing into one
        // another's file.
        const fs::path dir = fs::temp_directory_path() / ("pawbound-wave-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path conf = dir / "alsoft.conf";
        // Stereo and int16 are what readLoudness insists on; change them together.
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                               "frequency = 44100\nhrtf = false\n[wave]\nfile = "
                            << (dir / "out.wav").string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        // atexit takes a plain function pointer, so the lambda cannot capture dir and needs a
        // static to reach it. It is constructed before the handler is registered, so it is still
        // alive when the handler runs.
        static fs::path made;
        made = dir;
        std::atexit([] {
            // The error_code overload reports failure without throwing, which matters because an
            // exception leaving an exit handler would terminate the program.
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return dir / "out.wav";
    }();
    return file;
}

struct Loudness {
    double left = 0, right = 0;
    // Averages the power of the channels, not their amplitudes: 300 and 400 give sqrt((90000 +
    // 160000) / 2), about 354.
    double both() const { return std::sqrt((left * left + right * right) / 2); }
};

// The RMS of each channel over the middle of the file: the tone plays there, while the ends hold the
// moments before it started and after the sources were stopped at close.
Loudness readLoudness(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Copies the bytes because a chunk field need not be aligned for a direct read. The value is
    // taken in host byte order, which matches the file on a little-endian machine.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return {};
    // The first chunk follows the 12 bytes of RIFF tag, size and WAVE tag.
    size_t at = 12, data = 0, dataSize = 0;
    int channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.data() + at, 4);
        const size_t size = u32(at + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's start, so they include its 8-byte header: the channel
            // count is 2 bytes into the body and the bit depth 14.
            channels = u16(at + 10);
            bits = u16(at + 22);
        } else if (id == "data") {
            data = at + 8;
            // The size in the header may exceed what was written, so it is cut to the bytes
            // present.
            dataSize = std::min(size, bytes.size() - data);
            break;
        }
        // Chunks are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    if (channels != 2 || bits != 16 || !data) return {};
    // A frame is two 16-bit samples, 4 bytes.
    const size_t frames = dataSize / 4;
    double l = 0, r = 0;
    size_t n = 0;
    // Of 1000 frames this reads 300 to 699.
    for (size_t f = frames * 3 / 10; f < frames * 7 / 10; ++f, ++n) {
        int16_t s[2];
        std::memcpy(s, bytes.data() + data + f * 4, 4);
        l += static_cast<double>(s[0]) * s[0];
        r += static_cast<double>(s[1]) * s[1];
    }
    // A file with too few frames leaves the middle empty, and dividing by n would then give NaN.
    if (n == 0) return {};
    return {std::sqrt(l / static_cast<double>(n)), std::sqrt(r / static_cast<double>(n))};
}

OggClip tone() {
    OggClip clip;
    clip.sampleRate = 44100;
    // Half a second at 441 Hz is 220.5 periods of 100 samples. The wave is at zero both where it
    // ends and where it restarts, so the loop has no jump in level.
    clip.samples.resize(44100 / 2);
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] =
            static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 441 * static_cast<double>(i) / 44100));
    return clip;
}

// The defaults describe an effect straight ahead at full volume, and a test names only what it
// changes. Designated initialisers must follow the order of the fields here.
struct Hearing {
    Vec3 at{0, 0, 2};  // the camera looks along +z from the origin
    float listenerVolume = 1;
    float timeScale = 1;
    bool music = false;
    bool spatial = true;
    bool pauseWithTime = true;
    float master = 1, musicLevel = 1, effects = 1;
};

// Plays the tone looping from `s.at` for a moment and returns what was written.
Loudness listen(const Hearing& s) {
    // Called before the device exists, so that the settings are in the environment when it opens.
    const fs::path& file = waveFile();
    test::TestWorld world;
    HeadlessApplication app(world.engine.log());
    app.listenerVolume = s.listenerVolume;
    world.engine.setService<Application>(&app);
    AudioMix mix;
    mix.set(s.master, s.musicLevel, s.effects);
    world.engine.setService<AudioMix>(&mix);
    GameObject& cam = world.engine.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    Loudness out;
    {
        // The inner scope destroys the device before the file is read, because the recording is
        // complete only once the device has closed.
        OpenAlAudioDevice device(world.engine);
        std::string error;
        EXPECT_TRUE(device.open({}, error)) << error;
        if (!device.isOpen()) return {};
        device.addClip("tone", tone());
        GameObject& emitter = world.engine.createObject("Emitter");
        emitter.transform().setPosition(s.at);
        auto& source = emitter.addComponent<AudioSource>();
        source.clip = "tone";
        source.loop = true;
        source.music = s.music;
        source.spatial = s.spatial;
        source.pauseWithTime = s.pauseWithTime;
        world.engine.time().timeScale = s.timeScale;
        world.frames();
        source.Play();
        // The device mixes in real time, so frames alone would record almost nothing. The sleeps
        // add up to at least 24 * 16 = 384 ms of sound.
        for (int i = 0; i < 24; ++i) {
            world.frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        // Holds in the silent cases too: stopped time or zero volume must keep the voice, not end
        // it.
        EXPECT_EQ(device.activeVoices(), 1);
    }
    out = readLoudness(file);
    world.engine.setService<Application>(nullptr);
    world.engine.setService<AudioMix>(nullptr);
    return out;
}

TEST(OpenAlAudioDevice, AFarClipIsQuieterThanANearOne) {
    const Loudness near = listen({.at = {0, 0, 2}});
    const Loudness far = listen({.at = {0, 0, 40}});
    // In 16-bit sample units. The floor makes sure the comparison below is not between two silent
    // recordings.
    EXPECT_GT(near.both(), 200);
    EXPECT_LT(far.both(), near.both() * 0.3);
    // Distance weakens the tone but does not cut it off.
    EXPECT_GT(far.both(), 0);
    // Straight ahead sounds the same in both ears.
    EXPECT_NEAR(near.left / near.right, 1, 0.1);
}

TEST(OpenAlAudioDevice, AClipBesideTheListenerIsPannedToItsSide) {
    // Slightly in front and 4 units along x, so nearly all of the offset is sideways. Positive x
    // is the listener's right.
    const Loudness right = listen({.at = {4, 0, 0.5f}});
    const Loudness left = listen({.at = {-4, 0, 0.5f}});
    EXPECT_GT(right.right, right.left * 1.5);
    EXPECT_GT(left.left, left.right * 1.5);
}

TEST(OpenAlAudioDevice, ListenerVolumeAndTheMixLevelsScaleWhatIsHeard) {
    // The reference recording. Ratios against it cancel the tone's own level and the loss over 2
    // units of distance.
    const Loudness full = listen({.at = {0, 0, 2}});
    struct Case {
        const char* what;
        Hearing setup;
        double ratio;
    };
    // Levels multiply, so 0.5 for the master and 0.5 for the listener leave 0.25. The last case
    // plays an effect, which the music level must not touch.
    const Case cases[] = {
        {"listener volume a quarter", {.at = {0, 0, 2}, .listenerVolume = 0.25f}, 0.25},
        {"listener volume 0 (the hub's sound off)", {.at = {0, 0, 2}, .listenerVolume = 0}, 0},
        {"master at half and listener at half",
         {.at = {0, 0, 2}, .listenerVolume = 0.5f, .master = 0.5f},
         0.25},
        {"effects at half", {.at = {0, 0, 2}, .effects = 0.5f}, 0.5},
        {"music at 0 leaves effects alone", {.at = {0, 0, 2}, .musicLevel = 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(listen(c.setup).both() / full.both(), c.ratio, 0.08);
    }
}

TEST(OpenAlAudioDevice, StoppedTimeHoldsEffectsButNotMusic) {
    const Loudness effect = listen({.at = {0, 0, 2}, .timeScale = 0});
    const Loudness music =
        listen({.at = {0, 0, 2}, .timeScale = 0, .music = true, .spatial = false, .pauseWithTime = false});
    // Less than one 16-bit step on average, which is silence in practice.
    EXPECT_LT(effect.both(), 1);
    EXPECT_GT(music.both(), 200);
}

TEST(OpenAlAudioDevice, ClipsAreDecodedAtOpenAndABadFileIsLeftOutByName) {
    // Called only for its side effect: this test may run alone and still needs the file-writing
    // settings before its device opens.
    waveFile();
    test::TempDir dir;
    fs::copy_file(fs::path(PB_CONTENT_DIR) / "audio" / "bark.ogg", dir.path() / "bark.ogg");
    // Begins with the Ogg marker, so looking at the first four bytes is not enough to reject it.
    std::ofstream(dir.path() / "howl.ogg") << "OggS but not really";
    test::TestWorld world;
    OpenAlAudioDevice device(world.engine);
    std::string error;
    // One unreadable clip must not fail the whole open; it is left out and logged.
    ASSERT_TRUE(device.open({.audioFolder = dir.path()}, error)) << error;
    EXPECT_TRUE(device.hasClip("bark"));
    EXPECT_FALSE(device.hasClip("howl"));
    // The device is registered as the engine's service by the time open returns, and listen()
    // relies on that for its sources to find it.
    EXPECT_EQ(world.engine.service<AudioDevice>(), &device);
    const auto& lines = world.engine.log().entries();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogEntry& e) {
        // The entry names the clip under content/audio, not under the temporary folder it was read
        // from.
        return e.level == LogLevel::Error && e.text == "content/audio/howl.ogg: not an Ogg Vorbis file";
    }));
}

}  // namespace
}  // namespace pb
