/*
 * Checks enemy animals frame by frame inside a running engine: finding a target, chasing, biting,
 * fleeing, flinching, patrolling, casting skills and dying. Each test builds an EnemyWorld, which
 * puts a dog with 100 health on the ground and writes the attack templates to disk, then orders
 * animals from it, adjusts their fields and steps time before reading states, health or positions.
 * Released attacks are counted through one static counter that every new world sets back to zero,
 * so two worlds must not be used side by side. Fields that have to hold from the start are set
 * between ordering the animal and the first step.
 */
#include "game/combat/creatures/ai_set_c.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/combat/bullet_status_c.h"
#include "game/combat/creatures/monster_skill_c.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/movement_world.h"
#include "game/combat/status_c.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"

namespace pb::game {
namespace {

// Counts the attack objects built from the test templates.
class ReleaseProbe : public Component {
  public:
    // Shared by all probes. A template carries a single probe on its root, so one release adds one
    // here however many attack parts it has: a Volley with three parts still counts as 1.
    static inline int made = 0;
    void Awake() override { ++made; }
};

// The type is registered while the program's globals are initialised, before a world loads a
// template that names "ReleaseProbe".
const bool probeRegistered =
    registerComponent<ReleaseProbe>("ReleaseProbe", [](TypeBuilder<ReleaseProbe>&) {});

// The dog on a flat ground, attack templates on disk, and enemy animals made to order. The
// ground is named so that a patrolling animal does not take it for an obstacle.
struct EnemyWorld : test::MovementWorld {
    // Declaration order matters: the loader is constructed with a reference to the content
    // library, so the library has to be a member before it.
    ContentLibrary content;
    SceneLoader loader;

    explicit EnemyWorld(Vec3 dogAt = {})
        : MovementWorld(dogAt), content(contentRoot()), loader(engine, content) {
        (void)probeRegistered;
        // The counter outlives a world, and several tests build a new world per loop round, so
        // without this reset a later round would start with the releases of the earlier one.
        ReleaseProbe::made = 0;
        engine.setService(&loader);
        floor.setName("Ground");
        dogStatus = &dog.addComponent<StatusC>();
        dogStatus->maxHealth = dogStatus->health = 100;
        write("Popup", R"({"template": "Popup", "object": {"name": "Popup",
            "components": [{"type": "DamagePopupC"}]}})");
        // A bite of exactly 10 + the attacker's atk, reaching 2 units around the attack point.
        write("Bite", R"({"template": "Bite", "object": {"name": "Bite", "components": [
            {"type": "SphereCollider", "radius": 2, "isTrigger": true},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BulletStatusC", "damage": 10, "damageMax": 11, "variance": 0, "Popup": "Popup"},
            {"type": "ReleaseProbe"}]}})");
        // Parts that never touch anything, to read what each was handed.
        write("Volley", R"({"template": "Volley", "object": {"name": "Volley", "components": [
            {"type": "BulletStatusC"}, {"type": "ReleaseProbe"}], "children": [
            {"name": "Left", "components": [{"type": "BulletStatusC", "AttackType": "Magic"}]},
            {"name": "Right", "active": false, "components": [{"type": "BulletStatusC"}]},
            {"name": "Smoke"}]}})");
    }

    // Runs from the initializer list, before content and loader exist, so it may use only what the
    // base class has already built, here dataDir. It also creates the templates folder, because
    // opening a file for writing does not create missing directories.
    std::filesystem::path contentRoot() {
        auto r = dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    // The stream is a temporary that is flushed and closed at the end of the statement, so the
    // template is complete on disk when this returns.
    void write(const std::string& name, const std::string& json) {
        std::ofstream(content.root() / "templates" / (name + ".json")) << json;
    }

    struct Animal {
        GameObject* go;
        AIsetC* ai;
        StatusC* status;
        PatrollingAiC* patrol;
        Canvas* canvas;
    };
    // An animal at `at` facing +z, with a health display among its children.
    Animal animal(const std::string& name, Vec3 at, bool aggressive = true, bool withPatrol = false,
                  int health = 100) {
        // No frame runs in here, so a caller can still change fields, or add an AudioSource or
        // Animator, before the animal first acts. The health display is attached after the AI and
        // is only looked up once frames run.
        GameObject& go = engine.createObject(name);
        go.transform().setPosition(at);
        go.addComponent<CharacterController>().center = {0, 1, 0};
        auto& s = go.addComponent<StatusC>();
        s.maxHealth = 100;
        s.health = health;
        // The two attack values differ so that a test can tell from the number alone which one a
        // bullet was given: 8 is atk, 30 is matk.
        s.atk = 8;
        s.matk = 30;
        auto& ai = go.addComponent<AIsetC>();
        ai.Agressive = aggressive;
        ai.movingAnimation = "Run";
        ai.walkAnimation = "Walk";
        ai.idleAnimation = "Idle";
        // Null unless asked for, so a test that reads Animal::patrol has to pass withPatrol.
        PatrollingAiC* patrol = withPatrol ? &go.addComponent<PatrollingAiC>() : nullptr;
        GameObject& hp = engine.createObject("HealthBar", &go.transform());
        auto& canvas = hp.addComponent<Canvas>();
        hp.addComponent<AudioSource>();
        return {&go, &ai, &s, patrol, &canvas};
    }
    int dogHealth() const { return dogStatus->health; }
    // Measured on the ground plane only; a difference in height between the two does not count.
    float distanceToDog(const GameObject& go) const {
        Vec3 d = go.transform().position() - dog.transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    StatusC* dogStatus = nullptr;
};

TEST(EnemyAI, TargetSearchReachesFartherWhenWounded) {
    // detectRange 15, lostSight 100: a wounded animal searches 118 units around it.
    struct Case {
        float away;
        int health;
        bool found;
    };
    // The cases lie one or two units either side of the limits 15 and 118. Health 99 of 100 shows
    // that the smallest wound already widens the search, and health 50 at 120 units shows that a
    // deeper wound does not widen it further.
    for (const Case& c :
         {Case{13, 100, true}, Case{17, 100, false}, Case{117, 99, true}, Case{120, 50, false}}) {
        EnemyWorld w({-60, 0, 0});
        auto wolf = w.animal("Wolf", {-60 + c.away, 0, 0}, true, false, c.health);
        w.frames(2);
        EXPECT_EQ(wolf.ai->followTarget.get() == &w.dog, c.found) << c.away << " away, health " << c.health;
        EXPECT_EQ(wolf.go->tag(), "Enemy");
    }
}

// From the wolf at z = 10 the goat is 0.5 away, the ally 4 and the dog 10, so picking by distance
// alone would give the goat. Moving the ally to z = 60 puts it 50 away, outside the 15 unit
// search, and leaves the dog. With the dog at x = 80 nobody valid is in range, yet the goat is
// still beside the wolf and still ignored.
TEST(EnemyAI, TheSearchTakesTheNearestPlayerOrAllyAndNeverLetsGo) {
    EnemyWorld w({0, 0, 0});
    GameObject& ally = w.engine.createObject("Clan");
    ally.setTag("Ally");
    ally.transform().setPosition({0, 0, 6});
    ally.addComponent<SphereCollider>().radius = 0.5f;
    GameObject& friendly = w.engine.createObject("Goat");
    friendly.setTag("Friend");
    friendly.transform().setPosition({0, 0, 9.5f});
    friendly.addComponent<SphereCollider>().radius = 0.5f;
    auto wolf = w.animal("Wolf", {0, 0, 10});
    wolf.ai->speed = 0;  // stays where it is
    w.frames(2);
    EXPECT_EQ(wolf.ai->followTarget.get(), &ally) << "the ally is nearer than the dog; others do not count";
    ally.transform().setPosition({0, 0, 60});
    w.frames(2);
    EXPECT_EQ(wolf.ai->followTarget.get(), &w.dog) << "the nearest again";
    w.dog.transform().setPosition({80, 0, 0});
    w.frames(2);
    EXPECT_EQ(wolf.ai->followTarget.get(), &w.dog) << "nobody in range: the target is kept";
}

TEST(EnemyAI, ChasesUntilInReachAndShowsItsHealthWhileChasing) {
    // The pair starts 30 units apart, beyond the detection range of 15, so the first frame shows
    // the state after start and before any chase. Moving the dog to the origin then leaves 10
    // units and sets the chase off.
    EnemyWorld w({0, 0, -20});
    auto wolf = w.animal("Wolf", {0, 0, 10});
    w.frames(1);
    EXPECT_FALSE(wolf.canvas->enabled()) << "hidden on start";
    EXPECT_FALSE(wolf.canvas->gameObject().getComponent<AudioSource>()->enabled());
    EXPECT_EQ(wolf.ai->HealthCanvas.get(), wolf.canvas) << "found among the children";
    w.dog.transform().setPosition({0, 0, 0});
    w.frames(2);
    EXPECT_EQ(wolf.ai->followState, AIsetC::AIState::Moving);
    EXPECT_TRUE(wolf.canvas->enabled());
    EXPECT_TRUE(wolf.canvas->gameObject().getComponent<AudioSource>()->enabled());
    // The chase has four seconds to cover the 8 units from 10 down to the reach of 2. The lower
    // bound of 1.8 below leaves room for the last frame's step, which can carry the wolf slightly
    // inside the reach.
    ASSERT_TRUE(w.runUntil([&] { return wolf.ai->followState == AIsetC::AIState::Pausing; }, 4));
    EXPECT_LE(w.distanceToDog(*wolf.go), 2.f);
    EXPECT_GT(w.distanceToDog(*wolf.go), 1.8f) << "it stops as soon as it is in reach";
    EXPECT_TRUE(wolf.ai->attacking);
    EXPECT_NEAR(wolf.go->transform().forward().z, -1, 1e-3) << "it faces the dog";
}

TEST(EnemyAI, ATargetBeyondLostSightEndsTheChaseAndHealsTheChaser) {
    // The distances sit either side of lostSight 100. Health 40 does two jobs: it widens the
    // search to 118, so that even a dog 101 away is taken as target first, and it makes the heal
    // visible as a jump from 40 to 100.
    for (float away : {99.f, 101.f}) {
        EnemyWorld w({-50, 0, 0});
        auto wolf = w.animal("Wolf", {-50 + away, 0, 0}, true, false, 40);
        w.frames(10);
        ASSERT_EQ(wolf.ai->followTarget.get(), &w.dog);
        if (away < 100) {
            EXPECT_EQ(wolf.status->health, 40) << "still chasing";
            EXPECT_LT(w.distanceToDog(*wolf.go), away - 0.3f);
        } else {
            EXPECT_EQ(wolf.status->health, 100) << "given up: back to full health";
            EXPECT_NEAR(w.distanceToDog(*wolf.go), away, 1e-3) << "and it does not come closer";
        }
    }
}

TEST(EnemyAI, AttackReleasesABiteThatHurtsTheDogAndPassesThroughEnemies) {
    EnemyWorld w;
    auto wolf = w.animal("Wolf", {0, 0, 6});
    wolf.ai->bulletPrefab = {"Bite"};
    wolf.ai->attackVoice = "Growl";
    auto& voice = wolf.go->addComponent<AudioSource>();
    // The bear stands 1.2 to the side of the wolf's path and 2 from the dog, close beside the spot
    // where the wolf stops, so a bite with radius 2 has the chance to touch it.
    auto bear = w.animal("Bear", {1.2f, 0, 1.6f});
    bear.ai->speed = 0;
    bear.ai->approachDistance = 0;  // stands where it is and never bites
    ASSERT_TRUE(w.runUntil([&] { return w.dogHealth() < 100; }, 4));
    EXPECT_EQ(w.dogHealth(), 100 - (10 + 8)) << "the bite carries the wolf's atk";
    EXPECT_EQ(bear.status->health, 100) << "an enemy's bite passes through another enemy";
    EXPECT_EQ(wolf.status->health, 100) << "and through the biter itself";
    EXPECT_EQ(voice.lastPlayed(), "Growl");
    EXPECT_EQ(ReleaseProbe::made, 1);
    // Still in reach: the wolf bites again after the delay, and only then.
    const double firstBite = w.engine.time().time;
    ASSERT_TRUE(w.runUntil([&] { return ReleaseProbe::made == 2; }, 2));
    // The gap should be 0.8 s. The first time is taken when the dog loses health and the second
    // when the probe wakes, so the tolerance also has to absorb a frame or so between a release
    // and its damage.
    EXPECT_NEAR(w.engine.time().time - firstBite, 0.5 + 0.3, 0.05);
}

TEST(EnemyAI, EveryAttackPartOfTheReleaseIsHandedTheAnimalsValues) {
    EnemyWorld w;
    auto wolf = w.animal("Wolf", {0, 0, 1.5f});
    wolf.ai->bulletPrefab = {"Volley"};
    // The attack point is raised to height 1 so that the aim has to tilt. With the dog at height 0
    // the aimed spot is at 0.8, which gives a slope of (0 + 0.8 - 1) / 1.5, about -0.13, slightly
    // downward.
    GameObject& mouth = w.engine.createObject("Mouth", &wolf.go->transform());
    mouth.transform().setLocalPosition({0, 1, 0});
    wolf.ai->attackPoint = &mouth;
    GameObject& flash = w.engine.createObject("Flash");
    // Starts hidden, as otherwise the check at the release would pass without the attack having
    // shown it.
    flash.setActive(false);
    wolf.ai->CastEffect = &flash;
    ASSERT_TRUE(w.runUntil([&] { return ReleaseProbe::made == 1; }, 2));
    EXPECT_TRUE(flash.activeSelf()) << "the cast effect shows at the release";
    const Vec3 aim = mouth.transform().forward();
    EXPECT_NEAR(aim.y / std::sqrt(aim.x * aim.x + aim.z * aim.z),
                (w.dog.transform().position().y + 0.8f - 1) / 1.5f, 0.02f)
        << "aimed at the dog raised by aimUpward, as the heights differ";
    for (BulletStatusC* b : w.engine.findObjectsOfType<BulletStatusC>(true))
        EXPECT_EQ(b->transform().position(), mouth.transform().position()) << "built at the attack point";
    // The argument true includes inactive objects. Without it the Right part, which the template
    // switches off, would be missing and the count would be 2 instead of 3.
    auto parts = w.engine.findObjectsOfType<BulletStatusC>(true);
    ASSERT_EQ(parts.size(), 3u);
    // A multiset keeps both 8s and does not depend on the order in which the parts are found.
    std::multiset<int> attacks;
    for (BulletStatusC* b : parts) {
        EXPECT_EQ(b->shooterTag, "Enemy") << b->gameObject().name();
        EXPECT_EQ(b->shooter.get(), wolf.go);
        attacks.insert(b->playerAttack);
    }
    EXPECT_EQ(attacks, (std::multiset<int>{8, 8, 30})) << "atk for physical parts, matk for the magic one";
    // The two waits add up to 0.45 s and then 0.55 s after the release, so they bracket the half
    // second closely from both sides.
    w.seconds(0.45f);
    EXPECT_TRUE(flash.activeSelf());
    w.seconds(0.1f);
    EXPECT_FALSE(flash.activeSelf()) << "for half a second";
}

// The animator flags the animal and its patrol set, readable with getBool.
std::shared_ptr<const AnimatorController> animalFlags() {
    static const char* text = R"({
        "parameters": [{"name": "run", "type": "bool"}, {"name": "walk", "type": "bool"},
                       {"name": "hurt", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Bite", "length": 0.5}],
        "defaultState": "Idle"})";
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(text, "animal", errors);
    // A failed parse gives a null controller, and the first error is then printed. The empty check
    // is needed because front() on an empty vector is undefined.
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}

TEST(EnemyAI, AnAnimatedAnimalRunsBitesAndShowsItsHurtOnTheAnimator) {
    // At 30 units the dog is out of detection range, so the patrol has the animal to itself: it
    // stands for 0.5 s and is walking at 0.6 s. Bringing the dog to z = 6 then replaces the walk
    // with a chase.
    EnemyWorld w({0, 0, -30});
    auto wolf = w.animal("Wolf", {0, 0, 0}, true, true);
    wolf.ai->useMecanim = true;
    wolf.ai->attackAnimation = {"Bite"};
    auto& animator = wolf.go->addComponent<Animator>();
    animator.setController(animalFlags());
    wolf.patrol->idleDuration = 0.5f;
    w.seconds(0.6f);
    EXPECT_EQ(wolf.ai->animator.get(), &animator) << "taken from the model";
    EXPECT_TRUE(wolf.status->useMecanim) << "copied into the statistics";
    EXPECT_TRUE(animator.getBool("walk")) << "the patrol walks";
    EXPECT_FALSE(animator.getBool("run"));
    w.dog.transform().setPosition({0, 0, 6});
    w.frames(2);
    EXPECT_TRUE(animator.getBool("run")) << "the chase runs";
    ASSERT_TRUE(w.runUntil([&] { return wolf.ai->attacking; }, 3));
    EXPECT_TRUE(animator.isInState("Bite"));
    wolf.ai->Flinch({0, 0, -1});
    w.frames(1);
    EXPECT_TRUE(animator.getBool("hurt"));
    w.seconds(0.3f);
    EXPECT_FALSE(animator.getBool("hurt"));
}

TEST(EnemyAI, AHitDuringTheCastCancelsTheAttack) {
    // The round without a hit is the control. It shows that 0.2 + 0.35 = 0.55 s is past the 0.5 s
    // cast, so the zero count in the other round comes from the hit and not from looking too
    // early.
    for (bool hit : {false, true}) {
        EnemyWorld w;
        auto wolf = w.animal("Wolf", {0, 0, 1.5f});
        wolf.ai->bulletPrefab = {"Bite"};
        wolf.ai->attackCast = 0.5f;
        ASSERT_TRUE(w.runUntil([&] { return wolf.ai->attacking; }, 1));
        w.seconds(0.2f);
        if (hit) wolf.ai->Flinch({0, 0, 1});
        w.seconds(0.35f);  // past the release
        EXPECT_EQ(ReleaseProbe::made, hit ? 0 : 1) << (hit ? "hit" : "not hit");
        if (hit) {
            EXPECT_FALSE(wolf.ai->freeze);
            EXPECT_EQ(w.dogHealth(), 100);
        }
    }
}

TEST(EnemyAI, TheLastAttackClipIsPlayedOnlyWhenItIsTheOnlyOne) {
    struct Case {
        std::vector<std::string> clips;
        std::set<std::string> played;
    };
    for (const Case& c : {Case{{"Bite"}, {"Bite"}}, Case{{"Bite", "Claw"}, {"Bite"}},
                          Case{{"Bite", "Claw", "Roar"}, {"Bite", "Claw"}}}) {
        EnemyWorld w;
        auto wolf = w.animal("Wolf", {0, 0, 1.5f});
        auto& anim = wolf.go->addComponent<LegacyAnimation>();
        anim.playAutomatically = false;
        for (const char* n : {"Idle", "Run", "Walk"}) anim.clips.push_back({n, 1, true});
        for (const std::string& n : c.clips) anim.clips.push_back({n, 0.3f});
        wolf.ai->attackAnimation = c.clips;
        wolf.ai->attackDelay = 0.1f;
        std::set<std::string> played;
        // Which clips can be chosen shows only over many attacks, so the loop runs 720 times and
        // gathers every clip seen playing. The short attackDelay fits more attacks into that time.
        // With three clips Bite and Claw must both turn up and Roar never.
        for (int f = 0; f < 60 * 12; ++f) {
            w.frames();
            for (const std::string& n : c.clips)
                if (anim.isPlaying(n)) played.insert(n);
        }
        EXPECT_EQ(played, c.played) << c.clips.size() << " clips";
    }
}

TEST(EnemyAI, APeacefulAnimalFleesInsideItsDistanceAndCalmsOnlyBeyondFiveMore) {
    for (bool patrolFromStart : {true, false}) {
        EnemyWorld w({30, 0, 0});
        auto deer = w.animal("Deer", {0, 0, 0}, false, true);
        deer.patrol->setEnabled(patrolFromStart);
        w.frames(2);
        EXPECT_EQ(deer.ai->detectRange, 0);
        struct Step {
            float away;
            bool running;
        };
        // The steps depend on their order, since each starts from the state the last one left.
        // Fleeing starts inside 20 and ends beyond 25, so 24 keeps a flee going while 22, coming
        // after the animal has calmed, does not start one. Exactly 25 still counts as fleeing.
        for (const Step& s : {Step{21, false}, Step{19, true}, Step{24, true}, Step{25, true},
                              Step{25.5f, false}, Step{22, false}}) {
            // Placed relative to where the deer is now, because it moves between steps while it
            // flees.
            w.dog.transform().setPosition(deer.go->transform().position() + Vec3{s.away, 0, 0});
            w.frames(1);
            SCOPED_TRACE(std::string(patrolFromStart ? "patrolling" : "resting") + " at " +
                         std::to_string(s.away));
            EXPECT_EQ(deer.patrol->Run, s.running);
            EXPECT_EQ(deer.canvas->enabled(), s.running);
            EXPECT_EQ(deer.patrol->enabled(), patrolFromStart || s.running)
                << "a patrol switched on for the flee is switched off again when calm";
            EXPECT_FALSE(deer.ai->followTarget) << "a peaceful animal never takes a target";
        }
    }
}

TEST(EnemyAI, AFleeBoltsAtRunSpeedAndAWalkTakesTheDesignerDurationsBack) {
    EnemyWorld w({19, 0, 0});
    auto deer = w.animal("Deer", {0, 0, 0}, false, true);
    // Values unlike the defaults of 2 and 3, set before the first frame, so that the later return
    // to 4 and 2 can only come from what was set here. During the flee they read 0 and 2 + 5 = 7.
    deer.patrol->idleDuration = 4;
    deer.patrol->moveDuration = 2;
    w.frames(2);
    EXPECT_EQ(deer.patrol->i, 1) << "the first frame of the flee turns";
    EXPECT_EQ(deer.patrol->state, 1);
    EXPECT_EQ(deer.patrol->speed, deer.patrol->runSpeed);
    EXPECT_EQ(deer.patrol->moveDuration, 2 + 5);
    EXPECT_EQ(deer.patrol->idleDuration, 0);
    w.dog.transform().setPosition({200, 0, 200});
    // The result is not asserted here; if the walk does not begin within 10 seconds, the checks
    // below fail instead.
    w.runUntil([&] { return deer.patrol->state == 1 && deer.patrol->i == 0; }, 10);
    EXPECT_EQ(deer.patrol->speed, deer.patrol->walkSpeed);
    EXPECT_EQ(deer.patrol->idleDuration, 4);
    EXPECT_EQ(deer.patrol->moveDuration, 2);
}

TEST(EnemyAI, HitsPushTheAnimalBackAlongTheGroundUnlessItIsStable) {
    for (bool stable : {false, true}) {
        EnemyWorld w({80, 0, 80});
        auto wolf = w.animal("Wolf", {0, 0, 0});
        wolf.ai->stability = stable;
        wolf.ai->hurtVoice = "Yelp";
        auto& voice = wolf.go->addComponent<AudioSource>();
        w.frames(2);
        // Sent by name with the vector wrapped in a Value, so this also covers the message route
        // that the direct Flinch calls elsewhere bypass.
        w.engine.sendMessage(*wolf.go, "Flinch", Value(Vec3{0.6f, 0.8f, 0}));
        EXPECT_EQ(wolf.ai->flinch, !stable);
        w.seconds(0.5f);
        const Vec3 p = wolf.go->transform().position();
        if (stable) {
            EXPECT_EQ(p, (Vec3{0, 0, 0}));
            EXPECT_EQ(voice.playCount(), 0);
        } else {
            // The hit has length 1 but only its x part of 0.6 pushes, giving 0.6 * 6 * 0.2 = 0.72
            // units. Were the flattened direction stretched back to length 1, the animal would
            // travel 1.2 and fail here.
            EXPECT_NEAR(p.x, 0.6f * 6 * 0.2f, 0.08f) << "6 units a second along the hit for 0.2 s";
            EXPECT_NEAR(p.y, 0, 0.05f) << "never lifted";
            EXPECT_FALSE(wolf.ai->flinch);
            EXPECT_EQ(voice.lastPlayed(), "Yelp");
        }
    }
}

TEST(EnemyAI, AHitStopsAFleeForAMomentAndOnlyAFleeIsTakenUpAgain) {
    for (bool fleeing : {true, false}) {
        EnemyWorld w({fleeing ? 19.f : 40.f, 0, 0});
        auto deer = w.animal("Deer", {0, 0, 0}, false, true);
        w.frames(2);
        ASSERT_EQ(deer.patrol->Run, fleeing);
        // At 22 units distance neither starts a flee, which needs less than 20, nor ends one,
        // which needs more than 25. Whatever happens to Run from here on is therefore due to the
        // hit.
        w.dog.transform().setPosition({fleeing ? 22.f : 40.f, 0, 0});  // between the flee and calm distances
        w.frames(1);
        const float fleeFor = deer.patrol->moveDuration;
        // Icing leaves a patrol with no move time, as a stopped flee does.
        if (!fleeing) deer.status->ApplyAbnormalStat(4, 3);
        deer.ai->Flinch({1, 0, 0});
        EXPECT_FALSE(deer.patrol->Run);
        if (fleeing) {
            EXPECT_EQ(deer.patrol->moveDuration, 0);
            EXPECT_EQ(deer.patrol->idleDuration, 2);
        }
        // The pause ends between 1.6 and 1.8 seconds after the hit. The flee must then get back
        // the move time saved in fleeFor, which the hit had set to 0.
        w.seconds(1.6f);
        EXPECT_FALSE(deer.patrol->Run);
        w.seconds(0.2f);
        EXPECT_EQ(deer.patrol->Run, fleeing) << (fleeing ? "the flee goes on" : "a hit alone starts no flee");
        if (fleeing) {
            EXPECT_EQ(deer.patrol->moveDuration, fleeFor);
        }
    }
}

TEST(EnemyAI, FreezingAllStopsTheChaseAndThePatrol) {
    EnemyWorld w;
    auto wolf = w.animal("Wolf", {0, 0, 12}, true, true);
    auto goat = w.animal("Goat", {30, 0, 30}, true, true);
    // The goat has to stay on patrol for this test, so its search is cut to 1 unit while the dog
    // is about 42 away.
    goat.ai->detectRange = 1;
    goat.patrol->idleDuration = 0.1f;
    w.seconds(0.5f);
    ASSERT_EQ(wolf.ai->followState, AIsetC::AIState::Moving);
    ASSERT_EQ(goat.patrol->state, 1);
    // The flag is static and would carry over into later tests, so it is cleared further down.
    // Only EXPECT checks follow while it is set, since a failing ASSERT would return early and
    // leave everything frozen.
    GlobalConditionC::freezeAll = true;
    // One frame lets the freeze take hold before the positions are recorded; otherwise a last step
    // could be mistaken for movement during the freeze.
    w.frames(1);
    const Vec3 wolfAt = wolf.go->transform().position();
    const Vec3 goatAt = goat.go->transform().position();
    w.seconds(1);
    EXPECT_EQ(wolf.ai->followState, AIsetC::AIState::Idle);
    EXPECT_EQ(wolf.go->transform().position(), wolfAt);
    EXPECT_EQ(goat.go->transform().position(), goatAt);
    EXPECT_EQ(goat.patrol->state, 0);
    EXPECT_EQ(goat.patrol->wait, 0);
    GlobalConditionC::freezeAll = false;
    w.seconds(0.5f);
    EXPECT_EQ(wolf.ai->followState, AIsetC::AIState::Moving) << "the target was kept";
    EXPECT_LT(w.distanceToDog(*wolf.go), distance(wolfAt, {}) - 0.5f);
}

TEST(EnemyAI, APatrolStandsThenWalksAtWalkSpeedOnlyWhileTheAnimalIsIdle) {
    EnemyWorld w({80, 0, 80});
    auto wolf = w.animal("Wolf", {0, 0, 0}, true, true);
    w.frames(1);
    EXPECT_EQ(wolf.patrol->Duration, 2);
    EXPECT_EQ(wolf.patrol->d2, 3);
    // Samples close to each change: 1.9 s is just before the 2 s stand ends, 2.1 s is just after,
    // and 5.3 s is past the 3 s walk. Walking at 1.5 units a second for 3 s covers about 4.5
    // units.
    w.seconds(1.9f);
    EXPECT_EQ(wolf.go->transform().position(), (Vec3{0, 0, 0})) << "stands for idleDuration";
    w.seconds(0.2f);
    EXPECT_EQ(wolf.patrol->state, 1);
    w.seconds(3.2f);
    EXPECT_EQ(wolf.patrol->state, 0) << "stands again after moveDuration";
    const Vec3 stop = wolf.go->transform().position();
    EXPECT_NEAR(distance(stop, {}), 1.5f * 3, 0.1f);
    // A chasing animal is not walked by its patrol.
    w.dog.transform().setPosition(stop + Vec3{30, 0, 0});
    // The dog is 30 away, too far for the search to find but inside lostSight, so the target is
    // assigned by hand. With speed 0 the chase itself cannot move the wolf, and any movement would
    // have to come from the patrol, which is forced into its walking state below.
    wolf.ai->followTarget = &w.dog;
    wolf.ai->speed = 0;
    w.frames(2);
    ASSERT_EQ(wolf.ai->followState, AIsetC::AIState::Moving);
    wolf.patrol->state = 1;
    wolf.patrol->wait = 0;
    const Vec3 at = wolf.go->transform().position();
    w.seconds(1);
    EXPECT_EQ(wolf.go->transform().position(), at);
}

// Without a moving clip a turn only starts the walk: heading, speed and durations stay.
TEST(EnemyAI, APatrolWithoutAMovingClipKeepsItsHeadingOnATurn) {
    for (bool flee : {false, true}) {
        SCOPED_TRACE(flee ? "fleeing" : "walking");
        EnemyWorld w({80, 0, 80});
        auto wolf = w.animal("Wolf", {0, 0, 0}, true, true);
        wolf.ai->movingAnimation.clear();
        w.frames(1);
        wolf.patrol->Run = flee;
        wolf.patrol->i = 1;
        wolf.go->transform().setEulerAngles({0, 40, 0});
        const float speed = wolf.patrol->speed;
        // Set to something other than 0 so that the reset made by the turn can be seen.
        wolf.patrol->wait = 1;
        wolf.patrol->RandomTurn();
        EXPECT_NEAR(wolf.go->transform().eulerAngles().y, 40, 1e-3f);
        EXPECT_EQ(wolf.patrol->state, 1);
        EXPECT_EQ(wolf.patrol->wait, 0);
        EXPECT_EQ(wolf.patrol->speed, speed);
        EXPECT_EQ(wolf.patrol->idleDuration, 2);
    }
}

TEST(EnemyAI, APatrolTurnsAwayFromWhatItBumpsButNotFromTheGround) {
    struct Case {
        const char* obstacle;
        bool turns;
    };
    // Terrain is exempt only under that exact name, as Terrain2 does cause a turn.
    for (const Case& c : {Case{"Fence", true}, Case{"Terrain", false}, Case{"BigRock", false},
                          Case{"Pavement", false}, Case{"HayCart", false}, Case{"Terrain2", true}}) {
        EnemyWorld w({80, 0, 80});
        auto wolf = w.animal("Wolf", {0, 0, 0}, true, true);
        // Keeps the patrol standing for the whole test, so that a change of heading can only come
        // from the bump.
        wolf.patrol->idleDuration = 100;
        w.box(c.obstacle, {0, 1, 1.5f}, {4, 2, 0.5f});
        w.frames(2);
        wolf.go->transform().setEulerAngles({0, 270, 0});
        // The move is made directly and the heading is read straight after it with no frame in
        // between, so the turn has to happen within the move itself.
        wolf.go->getComponent<CharacterController>()->Move({0, 0, 1});
        const Vec3 f = wolf.go->transform().forward();
        if (c.turns) {
            // The starting yaw of 270 comes out of atan2 as -90, outside the accepted range of
            // about 0 to 180, so an animal that did not turn cannot pass.
            const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
            EXPECT_GE(yaw, -0.5f) << c.obstacle;
            EXPECT_LE(yaw, 179.5f) << c.obstacle;
        } else {
            EXPECT_NEAR(f.x, -1, 1e-4) << c.obstacle;
        }
    }
}

TEST(EnemyAI, DeathStopsTheAnimalAndItsPatrol) {
    EnemyWorld w;
    auto wolf = w.animal("Wolf", {0, 0, 1.5f}, true, true);
    wolf.ai->bulletPrefab = {"Bite"};
    ASSERT_TRUE(w.runUntil([&] { return wolf.ai->attacking; }, 1));
    // Killed after the cast has begun and before the release. The components are checked at once,
    // because the damage call itself has to switch them off, and the second that follows gives a
    // bite still pending time to appear.
    wolf.status->OnDamage(1000, 0);
    EXPECT_FALSE(wolf.ai->enabled());
    EXPECT_FALSE(wolf.patrol->enabled());
    EXPECT_FALSE(wolf.canvas->enabled());
    w.seconds(1);
    EXPECT_EQ(ReleaseProbe::made, 0) << "a dead animal's prepared bite is never released";
    EXPECT_FALSE(wolf.ai->freeze);
}

TEST(EnemyAI, SkillsAreCastOnlyAtTheirDistancesAndNotWhileSilenced) {
    struct Case {
        float away;
        bool silenced;
        bool cast;
    };
    for (const Case& c :
         {Case{5, false, true}, Case{2.5f, false, false}, Case{9, false, false}, Case{5, true, false}}) {
        EnemyWorld w;
        auto wolf = w.animal("Wolf", {0, 0, c.away});
        wolf.ai->speed = 0;
        // With speed 0 and no approach distance the wolf neither walks nor bites, so the distance
        // stays as given and every probe counted comes from the skill.
        wolf.ai->approachDistance = 0;
        wolf.status->silence = c.silenced;
        auto& skills = wolf.go->addComponent<MonsterSkillC>();
        // The last two numbers are the distance limits: 5 lies between 3 and 8, while 2.5 and 9
        // fall outside. All of them are within detection range, so the dog is the target in every
        // case. The release comes 0.4 s into the cast and the cast ends 0.6 s later, which the
        // waits check at 0.3, 0.5 and 1.2 s.
        skills.skills.push_back({{"Volley"}, 0.4f, 0.6f, "Howl", 3, 8});
        w.frames(2);
        ASSERT_EQ(wolf.ai->followTarget.get(), &w.dog);
        skills.UseSkill(0);
        // Only index 0 exists. The call must be ignored without disturbing the cast that has just
        // begun.
        skills.UseSkill(3);  // no such skill
        EXPECT_EQ(wolf.ai->castSkill, c.cast) << c.away;
        w.seconds(0.3f);
        EXPECT_EQ(ReleaseProbe::made, 0);
        w.seconds(0.2f);
        EXPECT_EQ(ReleaseProbe::made, c.cast ? 1 : 0) << c.away << (c.silenced ? " silenced" : "");
        w.seconds(0.7f);
        EXPECT_FALSE(wolf.ai->castSkill);
        EXPECT_FALSE(wolf.ai->freeze);
        if (c.cast) {
            for (BulletStatusC* b : w.engine.findObjectsOfType<BulletStatusC>(true)) {
                EXPECT_EQ(b->shooterTag, "Enemy");
            }
        }
    }
}

}  // namespace
}  // namespace pb::game
