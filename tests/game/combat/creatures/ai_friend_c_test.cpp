/*
 * Runs an AIfriendC, a creature that fights beside the player, in a MovementWorld and checks its
 * states, timing and the attack objects it spawns. The fixture supplies a master to follow and a
 * Bite template; ally() makes the creature and enemy() a target for it. An idle ally goes to
 * Moving when it takes up an enemy, to Pausing while it bursts, and to FollowMaster when its
 * master is too far off. Hits, freezes, death and a lost master cut into that path, and the tests
 * time them from the start of a burst, whose first release comes at 0.5 s.
 */
#include "game/combat/creatures/ai_friend_c.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/bullet_status_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/movement_world.h"
#include "game/combat/status_c.h"
#include "game/quests/game_play.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace pb::game {
namespace {

using State = AIfriendC::AIStatef;

// There are no transitions, so a Bite state shows when it is played by name and then stays, even
// past its 0.4 s. That lets a test read which clip the latest hit started.
std::shared_ptr<const AnimatorController> allyController() {
    static const char* text = R"({
        "parameters": [{"name": "run", "type": "bool"}, {"name": "hurt", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Bite0", "length": 0.4},
                   {"name": "Bite1", "length": 0.4}, {"name": "Bite2", "length": 0.4}],
        "defaultState": "Idle"})";
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(text, "ally", errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}

// The dog (tagged "Player") on a wide floor, its follow point, and attack objects on disk.
class AllyWorld : public ::testing::Test {
  protected:
    // The dog stands at z -20, away from the origin where ally() puts the creature and its master
    // by default. root() makes the templates folder before the stream writes into it.
    AllyWorld()
        : world({0, 0, -20}), content(root()), loader(world.engine, content), scenes(world.engine, loader) {
        std::ofstream(content.root() / "templates" / "Bite.json")
            << R"({"template": "Bite", "object": {"name": "Bite",
                  "components": [{"type": "BulletStatusC", "variance": 0}]}})";
        master = &world.engine.createObject("Master");
    }

    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }

    // A clan member on the master, animated by an animator, with one bite per burst.
    AIfriendC& ally(Vec3 masterAt = {0, 0, 0}) {
        master->transform().setPosition(masterAt);
        GameObject& go = world.engine.createObject("Clan");
        go.transform().setPosition(masterAt);
        go.addComponent<CharacterController>().center = {0, 1, 0};
        auto& s = go.addComponent<StatusC>();
        s.maxHealth = s.health = 100;
        s.atk = 7;
        s.matk = 3;
        animator = &go.addComponent<Animator>();
        animator->setController(allyController());
        voice = &go.addComponent<AudioSource>();
        auto& ai = go.addComponent<AIfriendC>();
        ai.useMecanim = true;
        ai.master = master;
        ai.attackPrefab = {"Bite"};
        // One clip makes a burst of one hit, since the ally's start sets continueAttack to the
        // number of clips. A test that wants more replaces the list before the first frame.
        ai.attackAnimation = {"Bite0"};
        return ai;
    }
    // An enemy is nothing but a tag and a place: it neither moves nor fights back, so the tests
    // decide where it stands and when it goes.
    GameObject& enemy(Vec3 at, const std::string& name = "Wolf") {
        GameObject& go = world.engine.createObject(name);
        go.setTag("Enemy");
        go.transform().setPosition(at);
        return go;
    }
    // Finds the attack objects in the scene. Their number is read as the hits released so far, so
    // a test with several cases must clear the old ones first.
    std::vector<BulletStatusC*> bites() { return world.engine.findObjectsOfType<BulletStatusC>(); }
    double now() const { return world.engine.time().time; }
    // Runs until `done` holds; false after `limit` seconds.
    template <class F>
    bool until(F done, float limit = 20) {
        return world.runUntil(done, limit);
    }
    static float flat(const Vec3& a, const Vec3& b) { return distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

    test::MovementWorld world;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
    GameObject* master = nullptr;
    Animator* animator = nullptr;
    AudioSource* voice = nullptr;
};

TEST_F(AllyWorld, StartTagsTheAllyAndFillsWhatIsEmpty) {
    GameObject& wolf = enemy({40, 0, 0});
    AIfriendC& ai = ally({5, 0, 3});
    ai.attackAnimation = {"Bite0", "Bite1", "Bite2"};
    // Moved 3 units from its master before the first frame: an ally put back on its master would
    // fail the position check, and 3 is near enough for it to stay Idle.
    ai.transform().setPosition({8, 0, 3});
    world.frames(1);
    GameObject& go = ai.gameObject();
    EXPECT_EQ(go.tag(), "Ally");
    EXPECT_EQ(ai.Mate.get(), &world.dog);
    EXPECT_EQ(ai.followTarget.get(), &wolf);
    EXPECT_EQ(ai.mainModel.get(), &go);
    EXPECT_EQ(ai.attackPoint.get(), &go);
    EXPECT_EQ(ai.animator.get(), animator);
    EXPECT_EQ(ai.continueAttack, 3) << "one hit per attack clip";
    EXPECT_EQ(ai.attackValue(), 7);
    EXPECT_EQ(ai.magicValue(), 3);
    auto* s = go.getComponent<StatusC>();
    EXPECT_EQ(s->mainModel.get(), &go);
    EXPECT_TRUE(s->useMecanim);
    EXPECT_LT(flat(go.transform().position(), {8, 0, 3}), 0.01f) << "given its master, it stays put";
    EXPECT_EQ(ai.followState(), State::Idle) << "its first step found it near its master";
    EXPECT_FALSE(animator->getBool("run"));
}

TEST_F(AllyWorld, AnAllyWithoutMasterIsPutOnThePlayersFollowPoint) {
    // The ally is given no master here; it finds one through the GamePlay on a child of the dog.
    GameObject& holder = world.engine.createObject("GamePlay", &world.dog.transform());
    auto& gp = holder.addComponent<GamePlay>();
    gp.Master = master;
    master->transform().setPosition({-6, 0, 4});
    GameObject& go = world.engine.createObject("Pet");
    auto& legacy = go.addComponent<LegacyAnimation>();
    legacy.playAutomatically = false;
    legacy.clips = {{"idle", 1, true}, {"run", 1, true}, {"hurt", 0.3f, false}};
    auto& ai = go.addComponent<AIfriendC>();
    ai.idleAnimation = "idle";
    ai.movingAnimation = "run";
    ai.hurtAnimation = "hurt";
    world.frames(1);
    EXPECT_EQ(ai.master.get(), master);
    EXPECT_LT(flat(go.transform().position(), {-6, 0, 4}), 0.01f);
    EXPECT_TRUE(legacy.isPlaying("idle"));
    // kHurtLayer keeps the hurt clip apart from the moving one: both are expected to be playing
    // after Flinch.
    EXPECT_EQ(legacy.layer("hurt"), AIfriendC::kHurtLayer);
    ai.Flinch({1, 0, 0});
    EXPECT_TRUE(legacy.isPlaying("hurt")) << "the knock-back shows the hurt clip";
    EXPECT_TRUE(legacy.isPlaying("run"));
}

TEST_F(AllyWorld, TargetsTheNearestEnemyOfTheWholeScene) {
    GameObject& far = enemy({0, 0, 90}, "Bear");
    AIfriendC& ai = ally();
    world.frames(3);
    EXPECT_EQ(ai.followTarget.get(), &far);
    // The target is picked anew as the scene changes: one frame is enough to switch from the bear
    // at 90 to the wolf at 60.
    GameObject& nearer = enemy({0, 0, 60});
    world.frames(1);
    EXPECT_EQ(ai.followTarget.get(), &nearer);
    nearer.setTag("Untagged");
    world.frames(1);
    EXPECT_EQ(ai.followTarget.get(), &far) << "a body retagged at its death is no target";
}

// With nobody to fight the player is the target, and it is never struck, however the ally
// got there: standing next to it, hurt, or left with it at the end of a burst.
TEST_F(AllyWorld, NeverAttacksThePlayerEvenAsItsFallbackTarget) {
    // Two units from the dog at z -20, so distance alone would not keep the ally from striking.
    AIfriendC& ai = ally({0, 0, -18});
    world.frames(2);
    EXPECT_EQ(ai.followTarget.get(), &world.dog);
    ai.Flinch({0, 0, 1});
    world.seconds(3);
    EXPECT_EQ(ai.followTarget.get(), &world.dog);
    EXPECT_EQ(ai.followState(), State::Idle);
    EXPECT_FALSE(ai.bursting());
    EXPECT_TRUE(bites().empty());

    // A burst whose enemy goes in the middle of it, with the quest manager letting go of the
    // freeze meanwhile, so that the ally turns to the player before the burst re-checks.
    GameObject& wolf = enemy({0, 0, -10});
    ASSERT_TRUE(until([&] { return bites().size() == 1; }));
    world.engine.destroy(wolf);
    world.frames(1);
    ai.freeze = false;
    world.seconds(5);
    EXPECT_EQ(ai.followTarget.get(), &world.dog);
    EXPECT_EQ(bites().size(), 1u) << "no blow at the player";
    EXPECT_FALSE(ai.bursting()) << "no burst aimed at the player either";
    EXPECT_NE(ai.followState(), State::Pausing);
}

TEST_F(AllyWorld, FarFromItsMasterTheAllyLeavesItsTargetAndStopsRunningNearTheMaster) {
    // 95 is inside the detectRange of 100, so the ally sets out. Once it is back near the master
    // at -50, the same enemy is about 138 away and is left alone.
    enemy({95, 0, 0});
    AIfriendC& ai = ally();
    ai.speed = 12;
    ASSERT_TRUE(until([&] { return ai.followState() == State::Moving; }));
    EXPECT_TRUE(animator->getBool("run"));
    // With the master at -50 the limit of 105 is reached at x 55, still 40 short of the enemy.
    master->transform().setPosition({-50, 0, 0});
    float farthest = 0;
    ASSERT_TRUE(until([&] {
        farthest = std::max(farthest, ai.transform().position().x);
        return ai.followState() == State::FollowMaster;
    }));
    EXPECT_GT(ai.masterDistance(), ai.detectRange + 5);
    EXPECT_LT(farthest + 50, ai.detectRange + 5 + 0.5f) << "it turned back as soon as it was 105 away";
    EXPECT_TRUE(animator->getBool("run"));
    ASSERT_TRUE(until([&] { return !animator->getBool("run"); }));
    EXPECT_EQ(ai.followState(), State::Idle);
    EXPECT_LE(flat(ai.transform().position(), master->transform().position()), AIfriendC::kNearMaster);
    // Between 6.5 and 7: the ally stops as it comes within kNearMaster rather than closing up on
    // the master.
    EXPECT_GT(flat(ai.transform().position(), master->transform().position()), 6.5f);
    const Vec3 stood = ai.transform().position();
    world.seconds(2);
    EXPECT_EQ(ai.followState(), State::Idle) << "the enemy is beyond detectRange from here";
    EXPECT_LT(flat(ai.transform().position(), stood), 0.05f);
    EXPECT_TRUE(bites().empty());
}

// Following starts beyond 8 and ends within 7; the gap keeps an ally at the edge from switching
// back and forth. A master at 20 therefore means a stop at 20 - 7 = 13.
TEST_F(AllyWorld, IdleAllyFollowsAMasterMoreThanEightAwayAndStopsWithinSeven) {
    enemy({0, 0, 180});  // far beyond detectRange: the ally keeps to its master
    AIfriendC& ai = ally();
    ASSERT_TRUE(until([&] { return ai.followState() == State::Idle; }));
    master->transform().setPosition({7.5f, 0, 0});
    world.seconds(1);
    EXPECT_EQ(ai.followState(), State::Idle) << "7.5 is within the idle leash of 8";
    EXPECT_LT(ai.transform().position().x, 0.05f);
    master->transform().setPosition({20, 0, 0});
    world.frames(1);
    EXPECT_EQ(ai.followState(), State::FollowMaster);
    ASSERT_TRUE(until([&] { return ai.followState() == State::Idle; }));
    EXPECT_NEAR(ai.transform().position().x, 13, 0.2f);
    EXPECT_FALSE(animator->getBool("run"));
}

TEST_F(AllyWorld, IdleAllyTakesUpOnlyEnemiesWithinDetectRangeAndFourUnitsOfHeight) {
    struct Case {
        Vec3 at;
        bool engages;
    };
    // Height and distance are tried apart: at 40 units the 4.5 of height alone rules the enemy
    // out, and at equal height 99 and 101 straddle detectRange.
    const Case cases[] = {{{0, 3.9f, 40}, true},
                          {{0, -3.9f, 40}, true},
                          {{0, 4.5f, 40}, false},
                          {{0, 0, 99}, true},
                          {{0, 0, 101}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.y);
        SCOPED_TRACE(c.at.z);
        GameObject& wolf = enemy(c.at);
        AIfriendC& ai = ally();
        world.frames(4);
        EXPECT_EQ(ai.followState(), c.engages ? State::Moving : State::Idle);
        world.engine.destroyImmediate(wolf);
        world.engine.destroyImmediate(ai.gameObject());
    }
}

TEST_F(AllyWorld, BurstReleasesOneHitPerClipOnTheCastAndDelayTimeline) {
    GameObject& wolf = enemy({0, 0, 6});
    AIfriendC& ai = ally();
    ai.attackAnimation = {"Bite0", "Bite1", "Bite2"};
    ai.attackVoice = {"Growl0", "Growl1", "Growl2"};
    GameObject& glow = world.engine.createObject("Glow", &ai.gameObject().transform());
    glow.setActive(false);
    ai.castEffect = &glow;
    ASSERT_TRUE(until([&] { return ai.bursting(); }));
    const double t0 = now();
    EXPECT_EQ(ai.followState(), State::Pausing);
    EXPECT_TRUE(ai.freeze);
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_EQ(animator->currentStateName(), "Bite0");

    std::vector<double> released;
    std::vector<std::string> states, voices;
    size_t seen = 0;
    // Looks at the scene after each frame and notes time, clip and voice whenever the number of
    // bites has grown, so a release is timed to within a frame.
    while (now() < t0 + 5.5) {
        world.frames(1);
        if (bites().size() > seen) {
            seen = bites().size();
            released.push_back(now() - t0);
            states.push_back(animator->currentStateName());
            voices.push_back(voice->lastPlayed());
        }
        if (now() > t0 + 4.0 && now() < t0 + 4.8) {
            EXPECT_FALSE(glow.activeSelf()) << "hidden for attackDelay";
        }
    }
    // Hit c comes attackCast after it starts; hits start continueAttackDelay apart; after the
    // last, continueAttackDelay and attackDelay pass before the next burst.
    const std::vector<double> expected = {0.5, 1.8, 3.1, 5.4};
    // Releases 1.3 s apart, with 0.5 s of cast before them, put the starts of the hits at 0, 1.3
    // and 2.6. The fourth release at 5.4 means the second burst began at 4.9; the glow is checked
    // from 4.0 to 4.8, inside the pause before that.
    ASSERT_EQ(released.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(released[i], expected[i], 0.05) << i;
    EXPECT_EQ(states, (std::vector<std::string>{"Bite0", "Bite1", "Bite2", "Bite0"}));
    EXPECT_EQ(voices, (std::vector<std::string>{"Growl0", "Growl1", "Growl2", "Growl0"}));
    for (BulletStatusC* b : bites()) {
        // The bite carries the tag Player although the ally itself is tagged Ally, while shooter
        // refers to the ally.
        EXPECT_EQ(b->shooterTag, "Player");
        EXPECT_EQ(b->shooter.get(), &ai.gameObject());
        EXPECT_EQ(b->playerAttack, 7) << "the ally's own atk";
    }
    EXPECT_EQ(ai.followTarget.get(), &wolf);
}

// An ally whose master is gone (a cut scene's holder removed, the player's follow point gone)
// does nothing at all: the hit being cast is not released and no burst starts again.
TEST_F(AllyWorld, AnAllyWhoseMasterIsGoneStopsItsBurstAndDoesNothing) {
    struct Case {
        double goneAt;  // seconds into the burst
        size_t released;
    };
    // The cast ends at 0.5 s: a master lost at 0.2 s leaves no bite, one lost at 0.7 s leaves the
    // one already released.
    for (const Case& c : {Case{0.2, 0}, Case{0.7, 1}}) {
        SCOPED_TRACE(c.goneAt);
        enemy({0, 0, 6});
        AIfriendC& ai = ally();
        ASSERT_TRUE(until([&] { return ai.bursting(); }));
        const double t0 = now();
        while (now() < t0 + c.goneAt) world.frames(1);
        world.engine.destroy(*master);
        world.frames(1);
        const Vec3 at = ai.transform().position();
        world.seconds(8);
        EXPECT_EQ(bites().size(), c.released);
        EXPECT_FALSE(ai.bursting());
        EXPECT_FALSE(ai.freeze);
        EXPECT_EQ(ai.transform().position(), at);
        world.engine.destroy(ai.gameObject());
        for (BulletStatusC* b : bites()) world.engine.destroy(b->gameObject());
        // The fixture's pointer refers to a destroyed object by now and must be renewed before
        // ally() uses it again.
        master = &world.engine.createObject("Master");
        world.frames(1);
    }
}

// As an enemy's attack, each hit starts its clip afresh, also while the last one still plays.
TEST_F(AllyWorld, ALegacyAllysHitRestartsItsClipStillPlayingFromTheLastBurst) {
    enemy({0, 0, 6});
    AIfriendC& ai = ally();
    ai.useMecanim = false;
    auto& legacy = ai.gameObject().addComponent<LegacyAnimation>();
    legacy.playAutomatically = false;
    // Five seconds outlast the roughly 2.3 s between two bursts of one hit, so the clip is still
    // playing when the next hit comes, and its time can drop back to 0 only by a restart.
    legacy.clips = {{"Bite0", 5, false}};
    ASSERT_TRUE(until([&] { return bites().size() == 1; }));
    ASSERT_TRUE(legacy.isPlaying("Bite0"));
    ASSERT_TRUE(until([&] { return legacy.time("Bite0") < 0.1f; }, 3)) << "the next burst restarts it";
    EXPECT_TRUE(legacy.isPlaying("Bite0"));
    EXPECT_EQ(bites().size(), 1u) << "at the start of the next hit, before its release";
}

TEST_F(AllyWorld, AfterABurstTheAllyRunsAtAnEnemyThatDrewAway) {
    GameObject& wolf = enemy({0, 0, 6});
    AIfriendC& ai = ally();
    ASSERT_TRUE(until([&] { return bites().size() == 1; }));
    // Moved while the burst is still running, so the ally finds the enemy out of reach when the
    // burst looks again.
    wolf.transform().setPosition({0, 0, 60});
    ASSERT_TRUE(until([&] { return !ai.bursting(); }, 3));
    EXPECT_EQ(ai.followState(), State::Moving);
    EXPECT_FALSE(ai.freeze);
    EXPECT_TRUE(animator->getBool("run"));
    world.frames(30);
    EXPECT_GT(ai.transform().position().z, 1.f) << "running at the wolf";
}

// A hit during the cast of a hit cancels it; one after the release does not take it back.
TEST_F(AllyWorld, HitDuringTheCastReleasesNoAttackObject) {
    struct Case {
        const char* what;
        double hitAt;  // seconds into the burst
        bool stable;
        size_t releasedByCastEnd;
    };
    // A knock-back lasts 0.2 s and the release is due at 0.5 s: a hit at 0.1 s is over by then,
    // one at 0.45 s runs on to 0.65 s, and both must cost the bite.
    const Case cases[] = {
        {"early in the cast", 0.1, false, 0},
        {"late in the cast, still flinching at its end", 0.45, false, 0},
        {"after the release", 0.6, false, 1},
        {"a stable ally ignores the hit", 0.1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case left: a stray bite would be counted, and a second ally would
        // strike too.
        for (BulletStatusC* b : bites()) world.engine.destroyImmediate(b->gameObject());
        for (GameObject* g : world.engine.findGameObjectsWithTag("Enemy")) world.engine.destroyImmediate(*g);
        for (GameObject* g : world.engine.findGameObjectsWithTag("Ally")) world.engine.destroyImmediate(*g);
        enemy({0, 0, 6});
        AIfriendC& ai = ally();
        ai.stability = c.stable;
        ai.hurtVoice = "Yelp";
        ASSERT_TRUE(until([&] { return ai.bursting(); }));
        const double t0 = now();
        world.runUntil([&] { return now() >= t0 + c.hitAt; });
        ai.Flinch({0, 0, -1});
        EXPECT_EQ(voice->lastPlayed(), c.stable ? "" : "Yelp");
        // By 0.9 s the cast is over, and even the flinch from the hit at 0.6 s, which ends at 0.8
        // s, has passed.
        world.runUntil([&] { return now() >= t0 + 0.9; });
        EXPECT_EQ(bites().size(), c.releasedByCastEnd);
        EXPECT_FALSE(ai.flinching());
    }
}

TEST_F(AllyWorld, StunDuringTheCastEndsTheBurstAndTheAllyStrikesAgainOnceFree) {
    enemy({0, 0, 6});
    AIfriendC& ai = ally();
    auto* s = ai.gameObject().getComponent<StatusC>();
    ASSERT_TRUE(until([&] { return ai.bursting(); }));
    const double t0 = now();
    world.runUntil([&] { return now() >= t0 + 0.2; });
    // This is the status freeze, which the test sets and lifts. ai.freeze belongs to the burst,
    // which must clear it itself when the stun ends it.
    s->freeze = true;
    world.seconds(3);
    EXPECT_TRUE(bites().empty());
    EXPECT_FALSE(ai.freeze) << "the burst let go of its own freeze";
    EXPECT_FALSE(ai.bursting());
    s->freeze = false;
    ASSERT_TRUE(until([&] { return bites().size() == 1; }, 3)) << "not left standing beside the enemy";
}

TEST_F(AllyWorld, MeleeDashLungesOneUnitAtEachHit) {
    enemy({0, 0, 8});
    AIfriendC& ai = ally();
    ai.attackType = AIfriendC::AIatkType::MeleeDash;
    ASSERT_TRUE(until([&] { return ai.bursting(); }));
    const Vec3 before = ai.transform().position();
    EXPECT_TRUE(ai.lunging());
    // 0.4 s is longer than the lunge but shorter than the 0.5 s cast, so the distance measured is
    // that of one lunge.
    world.seconds(0.4f);
    EXPECT_FALSE(ai.lunging());
    const Vec3 after = ai.transform().position();
    EXPECT_NEAR(after.z - before.z, AIfriendC::kLungeSpeed * AIfriendC::kLungeTime, 0.1f);
    EXPECT_NEAR(after.x, before.x, 0.01f);
}

TEST_F(AllyWorld, FlinchBacksTheAllyOffSlowlyAndShowsTheHurt) {
    enemy({0, 0, 80});
    AIfriendC& ai = ally();
    ai.hurtVoice = "Yelp";
    world.frames(3);
    ai.transform().lookAt({0, 0, 10});
    const Vec3 before = ai.transform().position();
    ai.Flinch({0, 0, -1});
    // Flinch acts at once: it sets the state to Moving, so the ally goes on to the enemy
    // afterwards, and it marks the attack as cancelled. The animator's hurt flag is read a frame
    // later.
    EXPECT_EQ(ai.followState(), State::Moving);
    EXPECT_TRUE(ai.attackCancelled());
    EXPECT_EQ(voice->lastPlayed(), "Yelp");
    world.frames(1);
    EXPECT_TRUE(animator->getBool("hurt"));
    ASSERT_TRUE(until([&] { return !ai.flinching(); }, 1));
    // 0.2 s back at 0.5 u/s.
    const float back = before.z - ai.transform().position().z;
    EXPECT_NEAR(back, AIfriendC::kBackOffSpeed * AIfriendC::kKnockBackTime, 0.02f);
    world.frames(1);
    EXPECT_FALSE(animator->getBool("hurt"));
    EXPECT_GT(ai.transform().position().z, before.z - back) << "then runs at the enemy again";
}

TEST_F(AllyWorld, AnyFreezeHoldsTheAllyStill) {
    struct Case {
        const char* what;
        void (*freeze)(AIfriendC&);
    };
    // Lambdas without captures convert to plain function pointers, which is how each case can hold
    // its own way of freezing.
    const Case cases[] = {
        {"own freeze", [](AIfriendC& a) { a.freeze = true; }},
        {"StatusC freeze", [](AIfriendC& a) { a.gameObject().getComponent<StatusC>()->freeze = true; }},
        {"freezeAll", [](AIfriendC&) { GlobalConditionC::freezeAll = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& wolf = enemy({0, 0, 50});
        AIfriendC& ai = ally();
        world.frames(2);
        c.freeze(ai);
        const Vec3 at = ai.transform().position();
        world.seconds(2);
        EXPECT_LT(flat(ai.transform().position(), at), 0.01f);
        EXPECT_TRUE(bites().empty());
        // freezeAll is static and outlives the ally and the fixture, so left on it would hold the
        // creatures of later cases and tests.
        GlobalConditionC::freezeAll = false;
        world.engine.destroyImmediate(wolf);
        world.engine.destroyImmediate(ai.gameObject());
    }
}

TEST_F(AllyWorld, DeathMidBurstEndsIt) {
    enemy({0, 0, 6});
    AIfriendC& ai = ally();
    ASSERT_TRUE(until([&] { return ai.bursting(); }));
    // 500 against a health of 100 kills. The component is disabled inside the call, before the
    // cast can end at 0.5 s.
    ai.gameObject().getComponent<StatusC>()->OnDamage(500, 0);
    EXPECT_FALSE(ai.enabled());
    world.seconds(2);
    EXPECT_TRUE(bites().empty()) << "a dead ally strikes no more";
}

TEST_F(AllyWorld, HiddenMidLungeTheAllyComesBackReadyToFight) {
    enemy({0, 0, 6});
    AIfriendC& ai = ally();
    ai.attackType = AIfriendC::AIatkType::MeleeDash;
    ASSERT_TRUE(until([&] { return ai.lunging(); }));
    // Hiding the object cuts the lunge and the burst short, so both flags must be clear as soon as
    // it is active again, without waiting for a frame. A freeze left on would keep the ally from
    // fighting.
    ai.gameObject().setActive(false);
    world.seconds(1);
    ai.gameObject().setActive(true);
    EXPECT_FALSE(ai.lunging());
    EXPECT_FALSE(ai.freeze);
    const Vec3 at = ai.transform().position();
    world.frames(1);
    EXPECT_LT(flat(ai.transform().position(), at), 0.05f) << "no lunge without end";
    ASSERT_TRUE(until([&] { return bites().size() == 1; }, 3));
}

}  // namespace
}  // namespace pb::game
