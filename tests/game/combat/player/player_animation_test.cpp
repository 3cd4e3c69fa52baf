/*
 * Runs a dog through a simulated movement world frame by frame and checks what its animation
 * components make of input, mana, flinches and button presses. Two fixtures extend that world: one
 * drives an Animator through parameters and states, the other a LegacyAnimation through clips,
 * speeds, layers and weights. Both add the components and fill in their fields before settling, so
 * that the values are in place when frames run. Running and the player freeze are static flags
 * outside the world objects, which is why tests reach them without a fixture. The closing tests
 * cover upper-body mixing and the flight of a bullet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/combat/bullet.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/movement_world.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/player_animation_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/combat/player/upper_body_animation_mix_c.h"
#include "game/combat/status_c.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/legacy_animation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace pb::game {
namespace {

// The states list no transitions, so a state change seen by a test comes from a call, not from the
// controller's own data. A parse failure is reported with its first error and the pointer is
// returned all the same, because a fatal assertion cannot be used in a function that returns a
// value.
std::shared_ptr<const AnimatorController> dogController() {
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(
        R"({"parameters": [{"name": "horizontal", "type": "float"}, {"name": "vertical", "type": "float"},
                           {"name": "hurt", "type": "bool"}, {"name": "isRunning", "type": "bool"},
                           {"name": "weaponType", "type": "int"}],
            "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "jump", "length": 0.8},
                       {"name": "SwordIdle", "length": 1, "loop": true}], "defaultState": "Idle"})",
        "dog", errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}

// The movement world's dog with statistics, an attack controller and the animator variant.
struct AnimatedDog : test::MovementWorld {
    StatusC& stats;
    AttackTriggerC& attack;
    Animator& animator;
    PlayerMecanimAnimationC& anim;

    // References are bound in the order they are declared, so the statistics are on the dog before
    // the attack controller, the animator and the animation component are added.
    explicit AnimatedDog(float mana)
        : stats(dog.addComponent<StatusC>()),
          attack(dog.addComponent<AttackTriggerC>()),
          animator(dog.addComponent<Animator>()),
          anim(dog.addComponent<PlayerMecanimAnimationC>()) {
        stats.maxMana = 100;
        stats.mana = mana;
        stats.health = 50;
        animator.setController(dogController());
        settle();
        // Mana refills while frames pass, so the value asked for is restored after settling;
        // otherwise a test that starts on 9 or 12 would begin with more.
        stats.mana = mana;
    }
};

TEST(Stamina, RunningForwardOnTwelveStopsAfterALittleOverTwoSeconds) {
    AnimatedDog w(12);
    w.source.tapKey(KeyCode::R);
    w.frames(1);
    ASSERT_TRUE(RunToggle::isRunning);
    EXPECT_TRUE(w.animator.getBool("isRunning"));
    // The stick goes forward after the toggle and the clock is read straight after it, so the
    // measured time covers just the stretch that costs mana.
    w.stick(1);
    const double from = w.engine.time().time;
    ASSERT_TRUE(w.runUntil([&] { return !RunToggle::isRunning; }, 4));
    const double ran = w.engine.time().time - from;
    EXPECT_GT(ran, 2.2);  // (12 - 5) / 3 = 2.33 s
    EXPECT_LT(ran, 2.45);
    EXPECT_FALSE(w.animator.getBool("isRunning"));
    EXPECT_TRUE(w.log().containsEvent("dog walks"));
}

// The two starts bracket the threshold: 9 is refused and 10 is enough. The last call finds the dog
// running, so the same method stops it even with 1 mana left.
TEST(Stamina, NineIsTooLittleToStartRunning) {
    AnimatedDog w(9);
    w.anim.RunOrWalk();
    EXPECT_FALSE(RunToggle::isRunning);
    w.stats.mana = 10;
    w.anim.RunOrWalk();
    EXPECT_TRUE(RunToggle::isRunning);
    w.stats.mana = 1;
    w.anim.RunOrWalk();
    EXPECT_FALSE(RunToggle::isRunning) << "stopping is never refused";
}

TEST(Stamina, RefillsSixASecondUpToTheCapacityAndOvershootsByAtMostOneFrame) {
    AnimatedDog w(40);
    w.seconds(1);
    EXPECT_NEAR(w.stats.mana, 46, 0.2);
    // At 60 frames a second one frame adds 0.1, so 99.95 becomes 100.05 on the first frame. The
    // next two add nothing because the capacity has been reached, which gives the upper bound
    // below.
    w.stats.mana = 99.95f;
    w.frames(3);
    EXPECT_GE(w.stats.mana, 100);
    EXPECT_LE(w.stats.mana, 100 + 6.f / 60 - 0.05f + 0.001f);
    // Running on the spot (no forward input) refills as walking does.
    w.stats.mana = 50;
    w.anim.RunOrWalk();
    w.seconds(1);
    EXPECT_NEAR(w.stats.mana, 56, 0.2);
}

TEST(MecanimAnimation, GroundedMovementFloatsAndAFlinchThatHoldsThemStill) {
    AnimatedDog w(100);
    w.source.setAxis("Horizontal", 0.5f);
    w.stick(1);
    w.frames(2);
    EXPECT_FLOAT_EQ(w.animator.getFloat("horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(w.animator.getFloat("vertical"), 1);

    // The stick is reversed after the flinch begins, so a vertical value of 1 can only be the one
    // from before the hit. Once the flinch has run out, within 0.6 s, the same stick position gets
    // through as -1.
    w.attack.Flinch({0, 0, 1});
    w.stick(-1);
    w.frames(2);
    EXPECT_TRUE(w.animator.getBool("hurt"));
    EXPECT_FLOAT_EQ(w.animator.getFloat("vertical"), 1) << "held while flinching";
    w.seconds(0.6f);
    EXPECT_FALSE(w.animator.getBool("hurt"));
    EXPECT_FLOAT_EQ(w.animator.getFloat("vertical"), -1);

    w.source.setAxis("Jump", 1);
    w.frames(1);
    EXPECT_TRUE(w.animator.isInState("jump"));
    w.source.setAxis("Jump", 0);

    // No frame runs between the call and the checks: both the parameter and the switch to the
    // named state must take effect inside the call.
    w.anim.SetWeaponType(2, "SwordIdle");
    EXPECT_EQ(w.animator.getInteger("weaponType"), 2);
    EXPECT_TRUE(w.animator.isInState("SwordIdle"));
}

// The legacy variant on the movement world's dog, with the run and walk buttons.
struct LegacyDog : test::MovementWorld {
    AttackTriggerC& attack;
    LegacyAnimation& legacy;
    PlayerAnimationC& anim;
    GameObject& runBtn;
    GameObject& walkBtn;

    LegacyDog()
        : attack(dog.addComponent<AttackTriggerC>()),
          legacy(dog.addComponent<LegacyAnimation>()),
          anim(dog.addComponent<PlayerAnimationC>()),
          runBtn(engine.createObject("RunBtn")),
          walkBtn(engine.createObject("WalkBtn")) {
        // Names here must match the ones assigned below, since clips are looked up by name. The
        // two clips without a third value are the one-shot ones, for the flinch and the double
        // jump.
        legacy.clips = {{"Idle", 1, true}, {"Run", 1, true}, {"Right", 1, true},  {"Left", 1, true},
                        {"Back", 1, true}, {"Hurt", 0.5f},   {"DoubleJump", 0.6f}};
        anim.idle = "Idle";
        anim.run = "Run";
        anim.right = "Right";
        anim.left = "Left";
        anim.back = "Back";
        anim.hurt = "Hurt";
        anim.doubleJump = "DoubleJump";
        anim.runMaxAnimationSpeed = 1.2f;
        anim.backMaxAnimationSpeed = 0.8f;
        anim.runBtn = &runBtn;
        anim.walkBtn = &walkBtn;
        // The pair starts as it looks while walking, with the run button showing and the walk
        // button hidden, so that pressing run has something to swap.
        walkBtn.setActive(false);
        settle();
    }
    // The clip with the most weight after a fade has had time to finish.
    std::string showing() {
        frames(20);
        std::string best;
        // Starting from zero with a strict comparison skips clips that play without weight. On a
        // tie the clip listed first wins, and an empty string means that nothing is showing.
        float w = 0;
        for (auto& c : legacy.clips)
            if (legacy.isPlaying(c.name) && legacy.weight(c.name) > w) {
                w = legacy.weight(c.name);
                best = c.name;
            }
        return best;
    }
};

TEST(LegacyPlayerAnimation, StartTakesOverTheAttackControllerAndSetsSpeeds) {
    LegacyDog w;
    EXPECT_FALSE(w.attack.useMecanim);
    EXPECT_FLOAT_EQ(w.legacy.speed("Run"), 1.2f);
    EXPECT_FLOAT_EQ(w.legacy.speed("Left"), 1.2f);
    EXPECT_FLOAT_EQ(w.legacy.speed("Back"), 0.8f);
    EXPECT_EQ(w.legacy.layer("Hurt"), 5);
}

TEST(LegacyPlayerAnimation, InputPicksTheClipSidewaysFirst) {
    struct Case {
        float h, v;
        const char* clip;
    };
    LegacyDog w;
    // A sideways value of 0.5 beats full forward input, while 0.05 on either axis is too small to
    // count: with full forward it gives Run, and alone it gives Idle.
    for (Case k : {Case{0.5f, 1, "Right"}, Case{-0.5f, 1, "Left"}, Case{0.05f, 1, "Run"}, Case{0, -1, "Back"},
                   Case{0, 0.05f, "Idle"}}) {
        w.source.setAxis("Horizontal", k.h);
        w.stick(k.v);
        EXPECT_EQ(w.showing(), k.clip) << k.h << " " << k.v;
    }
    // Full sideways input would show Right, so Idle here can only come from the freeze.
    w.source.setAxis("Horizontal", 1);
    GlobalConditionC::freezePlayer = true;
    EXPECT_EQ(w.showing(), "Idle") << "a frozen player idles";
}

// Pressing a button replaces the speed of 1.2 set at the start: running gives 2.5 and walking 1.5.
// The second value is read from Right to show that the sideways clips follow the run speed.
TEST(LegacyPlayerAnimation, RunAndWalkButtonsSwapAndSetTheRunSpeed) {
    LegacyDog w;
    w.anim.runBtnPressed();
    EXPECT_TRUE(RunToggle::isRunning);
    EXPECT_FALSE(w.runBtn.activeSelf());
    EXPECT_TRUE(w.walkBtn.activeSelf());
    EXPECT_FLOAT_EQ(w.legacy.speed("Run"), 2.5f);
    w.anim.walkBtnPressed();
    EXPECT_FALSE(RunToggle::isRunning);
    EXPECT_TRUE(w.runBtn.activeSelf());
    EXPECT_FALSE(w.walkBtn.activeSelf());
    EXPECT_FLOAT_EQ(w.legacy.speed("Right"), 1.5f);

    w.anim.DoubleJumpAnimation();
    EXPECT_TRUE(w.legacy.isPlaying("DoubleJump"));
    EXPECT_EQ(w.legacy.layer("DoubleJump"), 2);
}

TEST(UpperBodyMix, LimitsTheListedClipsUpToTheFirstGap) {
    pb::test::TestWorld w;
    GameObject& dog = w.engine.createObject("Dog");
    auto& legacy = dog.addComponent<LegacyAnimation>();
    legacy.clips = {{"Bite"}, {"Bark"}, {"Run"}};
    GameObject& spine = w.engine.createObject("Spine", &dog.transform());
    dog.addComponent<StatusC>().mainModel = &dog;
    auto& mix = dog.addComponent<UpperBodyAnimationMixC>();
    mix.upperBody = &spine;
    // The empty name ends the list, so Run stays unmixed although it is a real clip and stands
    // later in the list.
    mix.animationFile = {"Bite", "Bark", "", "Run"};
    w.frames(1);
    // This check is fatal because the next line takes the front of the list, which must not be
    // empty.
    ASSERT_EQ(legacy.mixingTransforms("Bite").size(), 1u);
    EXPECT_EQ(legacy.mixingTransforms("Bite").front().get(), &spine);
    EXPECT_EQ(legacy.mixingTransforms("Bark").size(), 1u);
    EXPECT_TRUE(legacy.mixingTransforms("Run").empty());
    legacy.play("Bite");
    legacy.stop();
    EXPECT_EQ(legacy.mixingTransforms("Bite").size(), 1u) << "kept across play and stop";
}

TEST(TestBullet, FliesATenthAFrameAndTakesACubeWithIt) {
    test::MovementWorld w;
    GameObject& shot = w.engine.createObject("Shot");
    shot.transform().setPosition({0, 1, 0});
    auto& col = shot.addComponent<SphereCollider>();
    col.radius = 0.1f;
    col.setTrigger(true);
    shot.addComponent<Rigidbody>().isKinematic = true;
    shot.addComponent<Bullet>();
    GameObject& cube = w.box("Cube", {0, 1, 3}, {1, 1, 1});
    // The plain references dangle once the objects are destroyed; a Ref turns false instead, so
    // the end of each object can be tested.
    Ref<GameObject> shotRef = &shot;
    Ref<GameObject> cubeRef = &cube;
    w.frames(10);
    EXPECT_NEAR(shot.transform().position().z, 1.0, 1e-4);
    // Forty frames at 0.1 would carry the shot to z = 4, beyond the cube placed at 3, so the
    // meeting falls within these thirty frames.
    w.frames(30);
    EXPECT_FALSE(shotRef);
    EXPECT_FALSE(cubeRef);

    // With nothing to hit, a bullet lives for ten seconds: it is still there at 9.9 s and gone by
    // 10.1 s.
    GameObject& lone = w.engine.createObject("Shot");
    lone.addComponent<Bullet>();
    Ref<GameObject> loneRef = &lone;
    w.seconds(9.9f);
    EXPECT_TRUE(loneRef);
    w.seconds(0.2f);
    EXPECT_FALSE(loneRef);
}

}  // namespace
}  // namespace pb::game
