/*
 * Runs LegacyAnimation components inside a simulated world and checks how clips start, hand over,
 * blend and end. The fixture tests share one animation whose clips cover loops, plain clips and a
 * second layer; they give a command, advance the world, then read time, weight and playing state.
 * Commands such as play act at once, while clip times and fades move only as frames pass. Expected
 * times therefore follow from the seconds advanced, with a small tolerance for the frame step. The
 * last test builds its own world per case and counts frames exactly.
 */
#include "platform/animation/legacy_animation.h"

#include <gtest/gtest.h>

#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

class LegacyAnimationTest : public ::testing::Test {
  protected:
    LegacyAnimationTest() : anim(world.make("Dog").addComponent<LegacyAnimation>()) {
        anim.playAutomatically = false;
        // The first five clips leave the trailing fields at their defaults and so share a layer,
        // where play and crossFade replace one another. Only Wag can run beside them.
        anim.clips = {{"Idle", 2, true},        {"Walk", 1, true},     {"Run", 0.6f, true},
                      {"Jump", 0.51f, false},   {"Land", 0.2f, false},  // ends between frames
                      {"Wag", 0.4f, true, 1, 1}};                       // another layer
    }
    size_t warnings() {
        size_t n = 0;
        for (auto& e : world.log().entries()) n += e.level == LogLevel::Warning;
        return n;
    }
    // Must stay declared before anim: members are initialised in declaration order, and anim
    // refers to a component created inside this world.
    TestWorld world;
    LegacyAnimation& anim;
};

TEST_F(LegacyAnimationTest, QueuedClipsStartWhenTheCurrentOneEndsCarryingTheRemainder) {
    anim.play("Jump");
    ASSERT_TRUE(anim.playQueued("Land"));
    ASSERT_TRUE(anim.playQueued("Walk"));
    world.seconds(0.45f);
    EXPECT_TRUE(anim.isPlaying("Jump"));
    EXPECT_FALSE(anim.isPlaying("Land"));
    world.seconds(0.1f);  // 0.55: Jump ended at 0.51
    EXPECT_FALSE(anim.isPlaying("Jump"));
    EXPECT_FLOAT_EQ(anim.time("Jump"), 0) << "a finished clip rewinds";
    ASSERT_TRUE(anim.isPlaying("Land"));
    // 0.55 - 0.51 leaves 0.04 s of Jump's last frame, and that time is credited to Land.
    EXPECT_NEAR(anim.time("Land"), 0.04f, 0.001f) << "started at Jump's end, not at a frame's";
    world.seconds(0.2f);  // 0.75: Land ended at 0.71
    EXPECT_TRUE(anim.isPlaying("Walk"));
    // The remainder is handed on a second time: 0.75 - 0.71 = 0.04. If each hand-over dropped it,
    // a chain of queued clips would drift further behind with every link.
    EXPECT_NEAR(anim.time("Walk"), 0.04f, 0.001f);
    EXPECT_EQ(anim.queued(), 0u);
}

TEST_F(LegacyAnimationTest, QueueWaitsForALoopUntilItIsStoppedAndStartsAtOnceWhenIdle) {
    // With nothing playing there is no end to wait for, so the clip is already running before any
    // frame has passed.
    EXPECT_TRUE(anim.playQueued("Jump"));
    EXPECT_TRUE(anim.isPlaying("Jump")) << "nothing was playing";
    anim.play("Walk");
    EXPECT_FALSE(anim.isPlaying("Jump"));
    anim.playQueued("Jump");
    // Two and a half passes of the 1 s Walk, so wrapping round twice must not count as an end that
    // releases the queue.
    world.seconds(2.5f);
    EXPECT_TRUE(anim.isPlaying("Walk"));
    EXPECT_FALSE(anim.isPlaying("Jump")) << "a looping clip never ends by itself";
    anim.stop("Walk");
    // The queue gets one frame to notice that the loop has gone.
    world.frames(1);
    EXPECT_TRUE(anim.isPlaying("Jump"));
    anim.stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsWithinTheLayerAndStopsTheFadedClip) {
    anim.play("Walk");
    anim.play("Wag");
    world.seconds(0.2f);
    ASSERT_TRUE(anim.crossFade("Run", 0.3f));
    EXPECT_TRUE(anim.isPlaying("Walk"));
    EXPECT_TRUE(anim.isPlaying("Run"));
    // A fade starts from weight 0 and moves only with frames, so both clips are playing here but
    // Run does not yet contribute.
    EXPECT_FLOAT_EQ(anim.weight("Run"), 0);
    world.seconds(0.15f);
    // Half of the 0.3 s fade has passed, so the weights cross at 0.5. The tolerance covers the
    // frame step.
    EXPECT_NEAR(anim.weight("Walk"), 0.5f, 0.03f);
    EXPECT_NEAR(anim.weight("Run"), 0.5f, 0.03f);
    EXPECT_NEAR(anim.time("Walk"), 0.35f, 0.01f) << "a fading clip keeps playing";
    world.seconds(0.2f);
    // 0.35 s is past the 0.3 s fade. The faded clip must be stopped, not left running at weight 0.
    EXPECT_FALSE(anim.isPlaying("Walk"));
    EXPECT_FLOAT_EQ(anim.weight("Run"), 1);
    EXPECT_TRUE(anim.isPlaying("Wag")) << "another layer is not faded";
    EXPECT_FLOAT_EQ(anim.weight("Wag"), 1);
}

TEST_F(LegacyAnimationTest, PlayStopsItsLayerButDoesNotRewindAPlayingClip) {
    anim.play("Walk");
    anim.play("Wag");
    world.seconds(0.3f);
    anim.play("Walk");
    EXPECT_NEAR(anim.time("Walk"), 0.3f, 0.01f);
    anim.play("Run");
    EXPECT_FALSE(anim.isPlaying("Walk"));
    EXPECT_TRUE(anim.isPlaying("Wag"));
    EXPECT_FLOAT_EQ(anim.time("Run"), 0);
}

TEST_F(LegacyAnimationTest, ClipSpeedScalesTimeAndAPlainClipStopsAtItsEnd) {
    // Set before play, so the speed has to survive the start of the clip.
    anim.setSpeed("Jump", 2);
    anim.play("Jump");
    world.seconds(0.2f);
    EXPECT_NEAR(anim.time("Jump"), 0.4f, 0.01f);
    world.seconds(0.1f);
    // 0.3 s at double speed is 0.6 s of clip time, beyond the 0.51 s length.
    EXPECT_FALSE(anim.isPlaying());
    // Speed changes how fast time runs, not the reported length.
    EXPECT_FLOAT_EQ(anim.length("Jump"), 0.51f);

    anim.play("Run");
    world.seconds(0.9f);  // 1.5 loops of 0.6 s
    EXPECT_TRUE(anim.isPlaying("Run"));
    EXPECT_NEAR(anim.time("Run"), 0.3f, 0.01f);
}

TEST_F(LegacyAnimationTest, TimeScaleZeroFreezesClipsAndFades) {
    anim.play("Walk");
    world.seconds(0.1f);
    anim.crossFade("Jump", 0.2f);
    world.engine.time().timeScale = 0;
    // A whole second of frames would finish the 0.2 s fade if either fades or clips ignored the
    // time scale.
    world.seconds(1);
    EXPECT_FLOAT_EQ(anim.weight("Jump"), 0);
    EXPECT_FLOAT_EQ(anim.time("Jump"), 0);
    EXPECT_NEAR(anim.time("Walk"), 0.1f, 0.01f);
    world.engine.time().timeScale = 1;
    world.seconds(0.1f);
    // 0.1 s of the 0.2 s fade gives one half, so the frozen second was neither counted nor caught
    // up afterwards.
    EXPECT_NEAR(anim.weight("Jump"), 0.5f, 0.03f);
}

TEST_F(LegacyAnimationTest, PlaysTheDefaultClipAutomaticallyOnStart) {
    GameObject& go = world.make("Cat");
    LegacyAnimation& auto1 = go.addComponent<LegacyAnimation>();
    // Clips are assigned after addComponent and still found, because automatic play waits for the
    // first frame.
    auto1.clips = {{"Idle", 1, true}, {"Stretch", 1, false}};
    auto1.defaultClip = "Stretch";
    LegacyAnimation& first = world.make("Bird").addComponent<LegacyAnimation>();
    // With no defaultClip set, the first clip in the list is the one that starts.
    first.clips = {{"Fly", 1, true}, {"Perch", 1, true}};
    world.frames(1);
    EXPECT_TRUE(auto1.isPlaying("Stretch"));
    EXPECT_TRUE(first.isPlaying("Fly"));
    EXPECT_FALSE(anim.isPlaying()) << "playAutomatically off";
}

TEST_F(LegacyAnimationTest, UnknownClipWarnsOnceAndIsRefused) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(anim.play("Fly"));
        EXPECT_FALSE(anim.crossFade("Fly"));
        EXPECT_FALSE(anim.playQueued("Fly"));
    }
    EXPECT_FALSE(anim.isPlaying("Fly"));
    // Nine refused calls through three entry points share a single warning for the name.
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(world.log().contains("Dog: Animation: no clip \"Fly\""));
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

// A plain clip ends on the first frame that reaches its length, at any frame step. Lengths and
// steps are whole ticks of 1/3600 s, so that frame is known exactly.
TEST(LegacyClipEnd, APlainClipEndsOnTheFirstFrameThatReachesItsLengthAtAnyStep) {
    // In ticks of 1/3600 s these steps are 1/50, 1/60 and 1/144 s.
    for (int step : {72, 60, 25})
        for (int length : {360, 1440, 1800, 3600, 7200}) {
            test::TestWorld world;
            world.step = static_cast<float>(step / 3600.0);
            auto& anim = world.make("Dog").addComponent<LegacyAnimation>();
            anim.playAutomatically = false;
            anim.clips = {{"Bite", static_cast<float>(length / 3600.0), false}};
            anim.play("Bite");
            int frames = 0;
            // The longest case needs 7200 / 25 = 288 frames, so the cap only stops a clip that
            // never ends from hanging the test.
            while (anim.isPlaying() && frames < 1000) {
                world.frames(1);
                ++frames;
            }
            // Division rounded up: 360 ticks at step 25 give 384 / 25 = 15, as 14 frames reach
            // only 350. At step 72 the clip ends exactly on frame 5, where rounding in summed
            // floats could easily cost an extra frame.
            EXPECT_EQ(frames, (length + step - 1) / step) << length / 3600.0 << " s at 1/" << 3600.0 / step;
        }
}

}  // namespace
}  // namespace pb
