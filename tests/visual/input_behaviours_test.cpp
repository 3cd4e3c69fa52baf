/*
 * Runs two input-driven behaviours frame by frame against a scripted input source. One locks and
 * hides the cursor; the other flips a camera object on and off with the M key. Tests queue key
 * actions on the source, run frames so the behaviour can see them, and then check the resulting
 * state.
 */
#include <gtest/gtest.h>

#include "platform/input/input_world.h"
#include "visual/lock_mouse_c.h"
#include "visual/minimap_on_off_c.h"

namespace pb::game {
namespace {

using test::InputWorld;

TEST(LockMouseC, LocksAndHidesTheCursorOnItsFirstFrame) {
    InputWorld w;
    w.make<LockMouseC>("Player");
    EXPECT_FALSE(w.input.cursorLocked());
    w.frames(1);
    EXPECT_TRUE(w.input.cursorLocked());
    EXPECT_FALSE(w.input.cursorVisible());
    EXPECT_TRUE(w.source.cursorLocked());  // passed on, so a window can grab the pointer
    EXPECT_FALSE(w.source.cursorVisible());
}

TEST(MinimapOnOffC, KeyMFlipsTheMinimapCameraOncePerPress) {
    InputWorld w;
    auto& cam = w.make("MinimapCamera");
    auto& hud = w.make<MinimapOnOffC>("Hud");
    hud.getComponent<MinimapOnOffC>()->minimapCam = &cam;
    w.frames(1);
    // Each row builds on the state left by the one before: the camera starts shown, the tap hides
    // it, the long press shows it once over five frames, and only the last tap hides it again.
    struct Step {
        const char* what;
        void (ScriptedInputSource::*act)(KeyCode);
        int frames;
        bool shown;
    } steps[] = {
        {"tap hides", &ScriptedInputSource::tapKey, 2, false},
        {"holding flips once", &ScriptedInputSource::pressKey, 5, true},
        {"release does nothing", &ScriptedInputSource::releaseKey, 2, true},
        {"another key does nothing", nullptr, 2, true},
        {"tap hides again", &ScriptedInputSource::tapKey, 1, false},
    };
    for (auto& s : steps) {
        // A null action stands for a tap on N, a key that must leave the camera alone.
        if (s.act)
            (w.source.*s.act)(KeyCode::M);
        else
            w.source.tapKey(KeyCode::N);
        w.frames(s.frames);
        EXPECT_EQ(cam.activeSelf(), s.shown) << s.what;
    }
}

TEST(MinimapOnOffC, WithoutACameraOrInputNothingHappens) {
    InputWorld w;
    w.make<MinimapOnOffC>("Hud");
    // No camera is assigned, so the key press has nothing to flip and the test only needs the
    // frames to finish.
    w.source.tapKey(KeyCode::M);
    w.frames(2);

    test::TestWorld bare;  // no Input service at all
    auto& cam = bare.make("MinimapCamera");
    bare.make<MinimapOnOffC>("Hud").getComponent<MinimapOnOffC>()->minimapCam = &cam;
    bare.frames(2);
    EXPECT_TRUE(cam.activeSelf());
}

}  // namespace
}  // namespace pb::game
