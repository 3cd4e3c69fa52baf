/*
 * Checks how ClipPlayer drives one of two animation systems, picked by its first constructor
 * argument: true means the Animator's flags and states, false the LegacyAnimation's clips. Both
 * systems are handed to the same player, so a test can see that the one not picked stays as it
 * was. Null systems must be accepted too.
 */
#include "game/combat/clip_player.h"

#include <gtest/gtest.h>

#include "game/mechanics/creature_flags.h"
#include "platform/animation/legacy_animation.h"
#include "test_world.h"

namespace pb::game {
namespace {

struct Model : pb::test::TestWorld {
    GameObject& go = engine.createObject("Model");
    LegacyAnimation& legacy = go.addComponent<LegacyAnimation>();
    Animator& animator = test::withFlags(go);
    Model() {
        // Otherwise a clip could already be playing before the ClipPlayer call, and isPlaying
        // would prove nothing.
        legacy.playAutomatically = false;
        legacy.clips = {{"idle", 1, true}, {"run", 1, true}, {"bite", 2, false}};
        frames(1);
    }
};

TEST(ClipPlayer, AnAnimatorCreatureSetsItsFlagsAndTheLegacyOneFadesOrSwitchesItsClip) {
    Model m;
    ClipPlayer mecanim(true, &m.animator, &m.legacy);
    mecanim.fadeTo({{"run", true}, {"walk", false}}, "run", 0.2f);
    EXPECT_TRUE(m.animator.getBool("run"));
    EXPECT_FALSE(m.legacy.isPlaying("run")) << "the other system is left alone";

    ClipPlayer legacy(false, &m.animator, &m.legacy);
    legacy.switchTo({{"run", false}}, "idle");
    EXPECT_TRUE(m.animator.getBool("run")) << "flags belong to the animator only";
    EXPECT_TRUE(m.legacy.isPlaying("idle"));
    legacy.fadeTo({{"run", true}}, "run", 0.2f);
    // Three frames are 0.05 s of the 0.2 s fade, so the weight must lie strictly between 0 and 1.
    m.frames(3);
    EXPECT_TRUE(m.legacy.isPlaying("run"));
    EXPECT_GT(m.legacy.weight("run"), 0.f);
    EXPECT_LT(m.legacy.weight("run"), 1.f) << "still fading in";
    legacy.switchTo({}, "");  // an empty clip changes nothing
    EXPECT_TRUE(m.legacy.isPlaying("run"));

    ClipPlayer(true, nullptr, nullptr).fadeTo({{"run", true}}, "run", 0.2f);  // nothing to move
    ClipPlayer(false, nullptr, nullptr).playFromStart("bite");
}

TEST(ClipPlayer, AnAttackClipStartsAfreshEvenWhileItStillPlays) {
    Model m;
    ClipPlayer legacy(false, nullptr, &m.legacy);
    legacy.playFromStart("bite");
    // Thirty frames bring the 2 s clip to about 0.5 s, which a restart must undo.
    m.frames(30);
    ASSERT_GT(m.legacy.time("bite"), 0.4f);
    legacy.playFromStart("bite");
    EXPECT_TRUE(m.legacy.isPlaying("bite"));
    EXPECT_LT(m.legacy.time("bite"), 0.01f);

    ClipPlayer(true, &m.animator, &m.legacy).playFromStart("Idle");
    EXPECT_EQ(m.animator.currentStateName(), "Idle");
}

}  // namespace
}  // namespace pb::game
