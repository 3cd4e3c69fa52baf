/*
 * Checks what attack objects do to the creatures and props they meet: damage, guard, drain,
 * pop-ups, effects, sounds and their own end. A shared fixture builds a small world, and the tests
 * bring about a hit in one of two ways: they move the attack and run frames until physics reports
 * the contact, or they call OnTriggerEnter by hand for one exact hit. Setting fixes the damage
 * before the hit. The outcome is read from health, from the pop-ups in the scene and from whether
 * a Ref to the attack still holds. Tests with several cases destroy their objects and run a frame
 * before the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/bullet_child_get_damage_c.h"
#include "game/combat/bullet_set_parent_c.h"
#include "game/combat/bullet_shot_c.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/damage_area_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/gain_exp_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "services/sound_manager.h"
#include "test_world.h"

namespace pb::game {
namespace {

using test::TestWorld;

// A world with the pop-up and effect templates on disk and a fixed step of one frame.
class AttackObjects : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    // Members are built in the order of their declaration, not of this list: world has to stay
    // first, since the engine and the data directory come from it, and content has to come before
    // the loader that refers to it.
    AttackObjects()
        : physics(world.engine),
          content(root()),
          loader(world.engine, content),
          scenes(world.engine, loader) {
        world.engine.time().fixedDeltaTime = kStep;
        write("Popup", R"({"template": "Popup", "object": {"name": "Popup",
            "components": [{"type": "DamagePopupC"}]}})");
        write("Spark", R"({"template": "Spark", "object": {"name": "Spark", "rotation": [0, 90, 0]}})");
    }
    // Called while content is still being built, so it may use world but not content. It also
    // creates the templates folder, because opening a file for writing does not create missing
    // folders.
    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    // The stream is a temporary and closes at the end of the statement, so the template is
    // complete on disk before anything loads it.
    void write(const std::string& name, const std::string& json) {
        std::ofstream(content.root() / "templates" / (name + ".json")) << json;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.engine.frame(kStep);
    }

    // The creature starts at full health with a solid sphere of radius 0.5. The engine owns the
    // object, so the returned reference is good only until the object is destroyed.
    StatusC& creature(const std::string& name, const std::string& tag, Vec3 at, int health = 100) {
        GameObject& go = world.engine.createObject(name);
        go.setTag(tag);
        go.transform().setPosition(at);
        go.addComponent<SphereCollider>().radius = 0.5f;
        auto& s = go.addComponent<StatusC>();
        s.maxHealth = health;
        s.health = health;
        return s;
    }
    // An attack object of exactly `damage` (no spread), moved by a kinematic body.
    BulletStatusC& bullet(const std::string& side, int damage, Vec3 at = {}, GameObject* owner = nullptr) {
        GameObject& go = world.engine.createObject("FireBall");
        go.transform().setPosition(at);
        // A turn that is not zero lets the tests tell whether a pop-up or an effect took over the
        // rotation of the attack; 30 is the angle they look for.
        go.transform().setEulerAngles({0, 30, 0});
        auto& col = go.addComponent<SphereCollider>();
        col.radius = 0.3f;
        col.setTrigger(true);
        go.addComponent<Rigidbody>().isKinematic = true;
        auto& b = go.addComponent<BulletStatusC>();
        b.Popup = {"Popup"};
        b.damage = damage;
        // The upper end is not part of the roll, so damage + 1 leaves just one possible value.
        b.damageMax = damage + 1;
        b.variance = 0;
        // Setting works out the total from the fields as they are now, so it has to come after
        // them. It also runs before Start, which would raise a variance of 0 to 1 and bring back a
        // spread.
        b.Setting(0, 0, side, owner);
        return b;
    }
    // Finds the pop-ups by name among the root objects of the active scene. The drain test relies
    // on their order: the damage comes first, the heal second.
    std::vector<GameObject*> popups() {
        std::vector<GameObject*> out;
        for (GameObject* go : world.engine.rootObjects(world.engine.activeSceneId()))
            if (go->name() == "Popup") out.push_back(go);
        return out;
    }

    TestWorld world;
    PhysicsWorld physics;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
};

TEST_F(AttackObjects, HandOverDealsAttackPlusBaseScaledByTheSpread) {
    GameObject& go = world.engine.createObject("Swipe");
    auto& b = go.addComponent<BulletStatusC>();
    b.variance = 0;
    b.damage = 10;
    b.damageMax = 11;
    // Strength 5 and magic 40 differ widely so that the total shows which was used: 5 + 10 = 15
    // for a physical attack, 40 + 10 = 50 for a magic one. The total changes only through Setting,
    // hence the second call after the type is switched.
    b.Setting(5, 40, "Enemy", &go);
    EXPECT_EQ(b.totalDamage, 15) << "variance 0 is a factor of exactly 100";
    EXPECT_EQ(b.playerAttack, 5) << "a physical attack takes strength";
    EXPECT_EQ(b.shooterTag, "Enemy");
    EXPECT_EQ(b.shooter.get(), &go);
    b.AttackType = AtkType::Magic;
    b.Setting(5, 40, "Player", &go);
    EXPECT_EQ(b.totalDamage, 50) << "a magic attack takes magic";

    // Defaults with an attack of 5: 85 % .. 114 % of 15..24.
    b.AttackType = AtkType::Physic;
    b.damage = 10;
    b.damageMax = 20;
    b.variance = 15;
    // Both start values lie outside the possible results, so the first draw replaces them. The
    // limits come from cutting off the fraction: 15 * 85 / 100 = 12.75 gives 12 and 24 * 114 / 100
    // = 27.36 gives 27. With 10 base values and 30 factors there are 300 combinations, and two of
    // them reach each limit, so 2000 draws are enough to meet both.
    int lo = 1000, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        b.Setting(5, 0, "Player", &go);
        lo = std::min(lo, b.totalDamage);
        hi = std::max(hi, b.totalDamage);
    }
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 27);
}

TEST_F(AttackObjects, StartClampsVarianceForLaterHandOvers) {
    // The kept range is 1 to 100: 0 and -5 rise to 1, 250 falls to 100, and 40 stays. The frame
    // run below is what brings Start about.
    for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {250, 100}, {40, 40}}) {
        GameObject& go = world.engine.createObject("Swipe");
        auto& b = go.addComponent<BulletStatusC>();
        b.variance = given;
        step();
        EXPECT_EQ(b.variance, kept) << given;
    }
}

// A fire ball flies along x through a row of enemies.
TEST_F(AttackObjects, PiercingFireBallHurtsEveryEnemyANonPiercingOneOnlyTheFirst) {
    struct Case {
        const char* what;
        bool penetrate;
        std::vector<float> enemiesAt;
        std::vector<int> healthAfter;
        bool survives;
    };
    // A hit of 15 takes a creature from 100 to 85. In the last case both enemies stand at the same
    // spot, so one physics step reports two contacts, and the second must find the attack already
    // used up.
    const Case cases[] = {
        {"piercing", true, {2, 4, 6}, {85, 85, 85}, true},
        {"non-piercing", false, {2, 4, 6}, {85, 100, 100}, false},
        {"non-piercing, two enemies touched in one step", false, {3, 3}, {85, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StatusC*> enemies;
        for (size_t i = 0; i < c.enemiesAt.size(); ++i)
            enemies.push_back(&creature("Wolf" + std::to_string(i), "Enemy", {c.enemiesAt[i], 0, 0}));
        BulletStatusC& b = bullet("Player", 15, {-1, 0, 0});
        b.penetrate = c.penetrate;
        // The attack may be destroyed during a step, after which b must not be touched. The Ref
        // turns false instead, which ends the loop and tells the outcome.
        Ref<GameObject> ball = &b.gameObject();
        // Twenty moves of 0.5 lead from -1 to 9, past the last enemy at 6. The radii of 0.3 and
        // 0.5 touch within 0.8, so a move of 0.5 cannot jump over an enemy.
        for (int i = 0; i < 20 && ball; ++i) {
            ball->transform().translate({0.5f, 0, 0});
            step();
        }
        for (size_t i = 0; i < enemies.size(); ++i) EXPECT_EQ(enemies[i]->health, c.healthAfter[i]) << i;
        EXPECT_EQ(static_cast<bool>(ball), c.survives);
        // The next case puts its enemies in the same row, so the old ones have to be gone before
        // it begins.
        for (StatusC* e : enemies) world.engine.destroy(e->gameObject());
        if (ball) world.engine.destroy(*ball);
        step();
    }
}

TEST_F(AttackObjects, EnemyAttackPassesThroughAnotherEnemyAndHitsTheDog) {
    StatusC& wolf = creature("Wolf", "Enemy", {2, 0, 0});
    StatusC& dog = creature("Dog", "Player", {4, 0, 0});
    BulletStatusC& b = bullet("Enemy", 15, {-1, 0, 0}, &wolf.gameObject());
    Ref<GameObject> bite = &b.gameObject();
    // Zero means not yet past the wolf. The attack stands at 2.5 after seven moves, which does not
    // count, and at 3.0 after eight; the ninth, to 3.5, brings it within 0.8 of the dog at 4,
    // where it ends.
    float passedWolfAt = 0;
    for (int i = 0; i < 20 && bite; ++i) {
        bite->transform().translate({0.5f, 0, 0});
        step();
        if (bite && bite->transform().position().x > 2.5f && passedWolfAt == 0)
            passedWolfAt = bite->transform().position().x;
    }
    EXPECT_EQ(wolf.health, 100) << "the other enemy is not hurt";
    EXPECT_GT(passedWolfAt, 2.5f) << "and the attack flew on past it";
    EXPECT_EQ(dog.health, 85);
    EXPECT_FALSE(bite) << "a non-piercing bite ends on the dog";
}

// Each side hurts only the other side; everything else passes through untouched.
TEST_F(AttackObjects, OnlyTheOtherSideIsHurt) {
    struct Case {
        const char* side;
        const char* targetTag;
        bool hurt;
    };
    const Case cases[] = {
        {"Player", "Enemy", true},    {"Player", "Player", false}, {"Player", "Ally", false},
        {"Enemy", "Player", true},    {"Enemy", "Ally", true},     {"Enemy", "Enemy", false},
        {"Enemy", "Untagged", false}, {"Ally", "Enemy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " -> " + c.targetTag);
        StatusC& target = creature("Target", c.targetTag, {50, 0, 0});
        // Target and attack are 100 units apart, so physics cannot add a contact of its own and
        // the call below is the only hit.
        BulletStatusC& b = bullet(c.side, 15, {-50, 0, 0});
        Ref<GameObject> ball = &b.gameObject();
        b.OnTriggerEnter(*target.gameObject().getComponent<SphereCollider>());
        step();
        EXPECT_EQ(target.health, c.hurt ? 85 : 100);
        // These attacks do not pierce, so one that hurts is used up, while one that passes its
        // target by must still be there.
        EXPECT_EQ(static_cast<bool>(ball), !c.hurt);
        world.engine.destroy(target.gameObject());
        if (ball) world.engine.destroy(*ball);
        step();
    }
}

TEST_F(AttackObjects, PopUpShowsTheDamageTextWhereTheSideExpectsIt) {
    StatusC& wolf = creature("Wolf", "Enemy", {10, 0, 0});
    BulletStatusC& claw = bullet("Player", 15, {8, 1, 0});
    // The pop-up is there as soon as the call returns; no frame is needed before looking for it.
    claw.OnTriggerEnter(*wolf.gameObject().getComponent<SphereCollider>());
    auto pops = popups();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->getComponent<DamagePopupC>()->damage, "15");
    EXPECT_EQ(pops[0]->transform().position(), (Vec3{10, 0, 0})) << "a player's hit shows at the enemy";
    EXPECT_NEAR(pops[0]->transform().eulerAngles().y, 30.f, 0.01f) << "facing as the attack object";
    // The first pop-up has to go, or the count after the second hit would be two.
    world.engine.destroy(*pops[0]);
    step();

    StatusC& dog = creature("Dog", "Player", {20, 0, 0});
    // A guard value of 100 blocks without fail, so the text is sure to be "Guard" and not a
    // number. Here the pop-up belongs at the attack, at (18, 1, 0), and not at the dog.
    dog.hiddenStatus.autoGuard = 100;
    BulletStatusC& bite = bullet("Enemy", 15, {18, 1, 0});
    bite.OnTriggerEnter(*dog.gameObject().getComponent<SphereCollider>());
    pops = popups();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->getComponent<DamagePopupC>()->damage, "Guard");
    EXPECT_EQ(pops[0]->transform().position(), (Vec3{18, 1, 0}))
        << "an enemy's hit shows at the attack object";
}

TEST_F(AttackObjects, PopUpGlidesUpAndGoesAfterItsDuration) {
    StatusC& wolf = creature("Wolf", "Enemy", {10, 0, 0});
    bullet("Player", 15, {10, 0, 0}).OnTriggerEnter(*wolf.gameObject().getComponent<SphereCollider>());
    // If there is no pop-up, at throws and the test fails, where an index would read past the end.
    Ref<GameObject> pop = popups().at(0);
    step();
    const int first = pop->getComponent<DamagePopupC>()->currentGlide();
    step(10);
    // After 11 frames, or 0.22 s, the pop-up must still be there. The 20 frames that follow bring
    // it to 0.62 s, past its half second.
    ASSERT_TRUE(pop);
    EXPECT_GT(pop->getComponent<DamagePopupC>()->currentGlide(), first);
    step(20);
    EXPECT_FALSE(pop) << "gone after 0.5 s";
}

TEST_F(AttackObjects, DrainHealsTheShooterByItsShareWithAtLeastOne) {
    struct Case {
        const char* what;
        int hit;
        int autoGuard;
        int healed;
    };
    // With a share of 10 percent, a hit of 35 gives 3.5, cut to 3, and a hit of 5 gives 0.5, which
    // would be cut to 0 and is raised to 1. The minimum does not apply to a guarded hit, which
    // heals nothing and shows no second pop-up.
    const Case cases[] = {{"hit of 5", 5, 0, 1}, {"hit of 35", 35, 0, 3}, {"guarded", 35, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusC& dog = creature("Dog", "Player", {0, 0, 0}, 200);
        // Half of the maximum of 200, so there is room for the heal and the upper limit cannot
        // hide it.
        dog.health = 100;
        dog.transform().setPosition({0, 0, 0});
        StatusC& wolf = creature("Wolf", "Enemy", {10, 0, 0});
        wolf.hiddenStatus.autoGuard = c.autoGuard;
        BulletStatusC& b = bullet("Player", c.hit, {10, 0, 0}, &dog.gameObject());
        b.drainHp = 10;
        b.OnTriggerEnter(*wolf.gameObject().getComponent<SphereCollider>());
        EXPECT_EQ(dog.health, 100 + c.healed);
        const auto pops = popups();
        ASSERT_EQ(pops.size(), c.healed ? 2u : 1u);
        if (c.healed) {
            auto* heal = pops[1]->getComponent<DamagePopupC>();
            EXPECT_EQ(heal->damage, std::to_string(c.healed));
            EXPECT_EQ(heal->fontStyle.textColor, (Vec3{0, 1, 0}));
            EXPECT_EQ(pops[1]->transform().position(), (Vec3{0, BulletStatusC::kHealPopupRise, 0}));
        }
        for (GameObject* p : pops) world.engine.destroy(*p);
        world.engine.destroy(dog.gameObject());
        world.engine.destroy(wolf.gameObject());
        step();
    }
}

TEST_F(AttackObjects, HitWithAShooterThatIsGoneStillDamagesWithoutDrain) {
    StatusC& dog = creature("Dog", "Player", {0, 0, 0});
    StatusC& wolf = creature("Wolf", "Enemy", {10, 0, 0});
    // The attack waits far away while its shooter is removed, and is put onto the wolf only
    // afterwards, so the hit finds the shooter already gone. One pop-up then means the damage was
    // shown and no heal.
    BulletStatusC& b = bullet("Player", 15, {-50, 0, 0}, &dog.gameObject());
    b.drainHp = 50;
    world.engine.destroy(dog.gameObject());
    step();
    b.transform().setPosition({10, 0, 0});
    step();
    EXPECT_EQ(wolf.health, 85);
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(AttackObjects, PlayersHitTellsTheEnemyHealthDisplayAndShowsTheHitEffect) {
    GameObject& dogGo = creature("Dog", "Player", {0, 0, 0}).gameObject();
    auto& display = dogGo.addComponent<ShowEnemyHealthC>();
    StatusC& wolf = creature("Wolf", "Enemy", {10, 0, 0}, 80);
    BulletStatusC& b = bullet("Player", 15, {9, 0, 0}, &dogGo);
    // The template is turned by 90 degrees and the attack by 30, so the angle checked below shows
    // whose rotation the effect got.
    b.hitEffect = {"Spark"};
    b.OnTriggerEnter(*wolf.gameObject().getComponent<SphereCollider>());
    EXPECT_EQ(display.maxHp, 80);
    EXPECT_EQ(display.target.get(), &wolf.gameObject());
    EXPECT_EQ(display.enemyName, "Wolf");
    GameObject* spark = world.engine.find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->transform().position(), (Vec3{9, 0, 0}));
    EXPECT_NEAR(spark->transform().eulerAngles().y, 30.f, 0.01f) << "the attack object's rotation";
}

TEST_F(AttackObjects, ChildPartDealsItsMastersDamageForItsMastersSide) {
    BulletStatusC& master = bullet("Enemy", 40, {-50, 0, 0});
    GameObject& flame = world.engine.createObject("Flame");
    auto& own = flame.addComponent<BulletStatusC>();
    flame.addComponent<BulletChildGetDamageC>().master = &master.gameObject();
    // The child takes over damage and side when this frame runs, so the master must have had its
    // Setting before; the bullet helper has seen to that.
    step();
    EXPECT_EQ(own.totalDamage, 40);
    EXPECT_EQ(own.shooterTag, "Enemy");
}

TEST_F(AttackObjects, DamageZoneHurtsOnlyThePlayerEachTimeItEnters) {
    GameObject& zone = world.engine.createObject("Thorns");
    auto& area = zone.addComponent<DamageAreaC>();
    area.damage = 30;
    for (auto [tag, healthAfter] : {std::pair{"Player", 70}, {"Ally", 100}, {"Enemy", 100}}) {
        StatusC& s = creature("Walker", tag, {50, 0, 0});
        // The zone has no collider here, so this call is its only contact: the player drops from
        // 100 to 70 and the others keep their 100.
        area.OnTriggerEnter(*s.gameObject().getComponent<SphereCollider>());
        EXPECT_EQ(s.health, healthAfter) << tag;
        world.engine.destroy(s.gameObject());
        step();
    }
}

TEST_F(AttackObjects, ExperiencePickUpGivesThePlayerItsGainOnce) {
    StatusC& dog = creature("Dog", "Player", {0, 0, 0});
    dog.maxExp = 100;
    GameObject& orb = world.engine.createObject("Orb");
    orb.addComponent<GainEXPC>().expGain = 20;
    // Three frames and not one, so that a gain given every frame would show as 60. It also stays
    // below the 100 of maxExp.
    step(3);
    EXPECT_EQ(dog.exp, 20);
}

// A shot flies along its own rotated direction through a row of enemies.
TEST_F(AttackObjects, ShotStopsAtItsFirstEnemyUnlessPiercingOrAnEnemysOwn) {
    struct Case {
        const char* what;
        const char* side;
        bool penetrate;
        bool passesThrough;
    };
    const Case cases[] = {
        {"player's fire ball", "Player", false, false},
        {"piercing fire ball", "Player", true, true},
        {"enemy's projectile", "Enemy", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusC& wolf = creature("Wolf", "Enemy", {0, 0, 3});
        BulletStatusC& b = bullet(c.side, 15, {0.4f, 0, 0});
        // The shot flies where it faces, so the helper's turn of 30 degrees has to be undone to
        // send it along z towards the wolf.
        b.transform().setEulerAngles({0, 0, 0});
        b.penetrate = c.penetrate;
        auto& shot = b.gameObject().addComponent<BulletShotC>();
        shot.Speed = 10;
        Ref<GameObject> ball = &b.gameObject();
        step(25);  // 0.5 s at 10 units a second: well past the wolf
        EXPECT_EQ(static_cast<bool>(ball), c.passesThrough);
        if (ball) {
            // Speed 10 over a frame of 0.02 s is 0.2 a frame, so 24 moves give 4.8 and 25 give
            // 5.0; the tolerance allows for one frame more or less.
            EXPECT_NEAR(ball->transform().position().z, 4.8f, 0.25f);
            step(30);
            EXPECT_FALSE(ball) << "gone after its duration";
        }
        world.engine.destroy(wolf.gameObject());
        step();
    }
}

TEST_F(AttackObjects, PinnedAttackFollowsItsShooterAtTheShootersDepth) {
    GameObject& dog = creature("Dog", "Player", {0, 0, 7}).gameObject();
    // The depth of -3 is far from the shooter's 7 on purpose: x and y are kept and z is taken
    // over, which gives (2, 1, 7).
    BulletStatusC& b = bullet("Player", 15, {2, 1, -3}, &dog);
    auto& pin = b.gameObject().addComponent<BulletSetParentC>();
    pin.setRotation = true;
    pin.rotationSetTo = {0, 90, 0};
    Ref<GameObject> swipe = &b.gameObject();
    step();
    EXPECT_EQ(swipe->transform().position(), (Vec3{2, 1, 7}));
    EXPECT_NEAR(swipe->transform().eulerAngles().y, 90.f, 0.01f);
    dog.transform().translate({5, 0, 0});
    // No frame has run since the dog moved, so the attack follows through the transforms
    // themselves and not through an update: 2 + 5 = 7.
    EXPECT_NEAR(swipe->transform().position().x, 7.f, 1e-4f) << "it moves with the shooter";
    step(60);
    EXPECT_FALSE(swipe) << "gone after its duration";
}

TEST_F(AttackObjects, DogsAttackOnAPropPlaysTheImpactOfItsMaterial) {
    GameObject& manager = world.engine.createObject("SoundManager");
    auto& voice = manager.addComponent<AudioSource>();
    auto& sounds = manager.addComponent<SoundManager>();
    // Two materials get different sounds, so a wrong choice would show in the name of the last one
    // played.
    sounds.WoodSound = "impact_wood";
    sounds.MetalSound = "impact_metal";
    GameObject& bench = world.engine.createObject("Bench_02");
    bench.transform().setPosition({1, 0, 0});
    // The box reaches from x 0.5 to 1.5 and the attack at 0.4 has a radius of 0.3, so they overlap
    // from the start and the attack need not move.
    bench.addComponent<BoxCollider>().size = {1, 1, 1};
    step();
    // The count is a running total over both cases, so the second 1 means that the enemy's attack
    // added nothing.
    struct Case {
        const char* side;
        int playsAfter;
    };
    // The dog's bite sounds of wood; a wolf's bite on the same bench is not the dog's hit.
    for (const Case& c : {Case{"Player", 1}, Case{"Enemy", 1}}) {
        SCOPED_TRACE(c.side);
        BulletStatusC& b = bullet(c.side, 15, {0.4f, 0, 0});
        step(2);
        EXPECT_EQ(voice.playCount(), c.playsAfter);
        EXPECT_EQ(voice.lastPlayed(), "impact_wood");
        world.engine.destroy(b.gameObject());
        step();
    }
}

}  // namespace
}  // namespace pb::game
