/*
 * Checks how a camera turns screen points into rays, then drives the super attack through
 * simulated taps. SuperAttackWorld builds a started quest with a player, a camera and the attack
 * component; tests add enemies, tap them and step frames. The path is GetTargets, then taps that
 * fill EnemiesPicked, then BeginSuperAttack, or CancelAttack to leave. Touches go through the
 * scripted source and take effect when a frame runs, so the frames between actions matter. Results
 * are read from shared state: the time scale, the dead flags, the quest's kill count, the saved
 * attack number and the buttons on screen.
 */
#include "game/mechanics/hit_onpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/status_c.h"
#include "game/quests/quest_world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

// The camera is both moved and turned, so a ray that left out its position or its rotation would
// miss the expected values.
TEST(Camera, ScreenPointsMapThroughThePinholeProjection) {
    pb::test::TestWorld w;
    GameObject& go = w.engine.createObject("Cam");
    auto& cam = go.addComponent<Camera>();
    go.transform().setPosition({1, 2, 3});
    go.transform().setEulerAngles({0, 90, 0});
    const Vec3 fwd = go.transform().forward();

    // Pixel (960, 540) is the middle of a 1920 by 1080 picture. The ray starts 0.3 units ahead of
    // the camera, not at the camera's own position.
    Ray centre = cam.screenPointToRay({960, 540, 0});
    EXPECT_NEAR(distance(centre.direction, fwd), 0, 1e-5f);
    EXPECT_NEAR(distance(centre.origin, Vec3{1, 2, 3} + fwd * 0.3f), 0, 1e-5f);

    // The top edge is half the vertical opening up, the right edge the aspect-widened half.
    Ray top = cam.screenPointToRay({960, 1080, 0});
    // The arc cosine of a dot product is the angle between the two only when both have length 1.
    // It also loses the sign, so the check on direction.y is needed to tell up from down.
    const float up = std::acos(top.direction.x * fwd.x + top.direction.y * fwd.y + top.direction.z * fwd.z);
    EXPECT_NEAR(up * 180 / kPi, 30, 1e-3f);
    EXPECT_GT(top.direction.y, 0);
    Ray right = cam.screenPointToRay({1920, 540, 0});
    const Vec3 r = go.transform().right();
    // Dividing the sideways part by the forward part gives the tangent of the angle, whatever the
    // length of the direction. The expected value is tan 30 (0.577) times 16/9, about 1.026.
    const float side = (right.direction.x * r.x + right.direction.y * r.y + right.direction.z * r.z) /
                       (right.direction.x * fwd.x + right.direction.y * fwd.y + right.direction.z * fwd.z);
    EXPECT_NEAR(side, std::tan(30 * kDeg2Rad) * 16.f / 9.f, 1e-4f);
}

// A dog in play with the super attack, a main camera at the origin looking along +z and enemies
// standing 10 m in front of it, picked by tapping where they appear on the screen.
struct SuperAttackWorld {
    // Has to stay the first member: those below take w.engine in their initialisers, and
    // contentRoot() reads w.dataDir.
    test::QuestWorld w;
    // contentRoot() runs while this struct is still being built, so it may use w but none of the
    // members declared further down.
    ContentLibrary content{contentRoot()};
    SceneLoader loader{w.engine, content};
    SceneManager scenesManager{w.engine, loader};
    ScriptedInputSource source;
    Input input{w.engine, &source};
    PhysicsWorld physics{w.engine};
    Camera* cam = nullptr;
    HitOnpoint* atk = nullptr;
    GameObject* attackBtn = nullptr;
    GameObject* videoPnl = nullptr;
    Text* count = nullptr;
    // Raised before each tap, so that successive taps come from different finger ids.
    int finger = 0;

    // Pointers to objects that live in the engine. They own nothing and must not be followed once
    // the enemy is destroyed.
    struct Enemy {
        GameObject* go;
        PatrollingAiC* patrol;
        StatusC* stats;
    };

    // A negative savedAttacks leaves S_Atk unwritten, which is not the same as saving 0: the first
    // gives one attack, the second none. The prefs are written before HitOnpoint is added, so the
    // value is there when it reads it.
    explicit SuperAttackWorld(int savedAttacks = -1) {
        if (savedAttacks >= 0) w.prefs.setInt("S_Atk", savedAttacks);
        w.prefs.setInt("Tutorial", 1);
        // The tests kill four enemies at most, so a target of 100 is not reached and
        // TargetsAchieved can serve as a plain kill count.
        w.start(3, [](QuestManager& qm) {
            for (auto& q : qm.Quest) q.Targets = 100;
        });
        w.qm->StartGame();
        GameObject& camGo = w.engine.createObject("Main Camera");
        camGo.setTag("MainCamera");
        cam = &camGo.addComponent<Camera>();
        attackBtn = &w.engine.createObject("AttackBtn");
        // The button and the video panel start hidden, so finding them active later shows that the
        // attack code brought them up.
        attackBtn->setActive(false);
        videoPnl = &w.engine.createObject("WatchVideo");
        videoPnl->setActive(false);
        count = &w.engine.createObject("Count").addComponent<Text>();
        atk = &w.player->addComponent<HitOnpoint>();
        atk->attackBtn = attackBtn;
        atk->WatchVideoMsg = videoPnl;
        atk->AttackLeftText = count;
        w.frames(1);
    }

    // Enemies differ only in x, so a test has to space them out for a tap to mean one of them. The
    // collider gives the tap's ray something to hit. Marker and particles start hidden, so their
    // later state shows what the targeting did.
    Enemy enemy(const std::string& name, float x) {
        GameObject& go = w.engine.createObject(name);
        go.setTag("Enemy");
        go.transform().setPosition({x, 0, 10});
        go.addComponent<BoxCollider>();
        auto* stats = &go.addComponent<StatusC>();
        stats->maxHealth = stats->health = 50;
        auto* patrol = &go.addComponent<PatrollingAiC>();
        GameObject& marker = w.engine.createObject("Target", &go.transform());
        marker.setActive(false);
        GameObject& particles = w.engine.createObject("Selected", &go.transform());
        particles.setActive(false);
        patrol->Target = &marker;
        patrol->SelectedParticles = &particles;
        return {&go, patrol, stats};
    }

    // The attack effect, made facing sideways so that its own rotation shows.
    std::filesystem::path contentRoot() {
        auto r = w.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        std::ofstream(r / "templates" / "Blast.json")
            << R"({"template": "Blast", "object": {"name": "Blast", "rotation": [0, 90, 0]}})";
        return r;
    }

    // Where a point in front of the camera appears on its screen.
    Vec3 screenOf(const Vec3& p) const {
        // This reverses the projection for a camera at the origin without rotation, and p.z has to
        // be positive. For an enemy at (-2, 0, 10), h is 0.577 and the aspect 1.778, so x is -2 /
        // 10.26 = -0.195, which becomes 0.805 * 960, about 773 pixels. y stays in the middle at
        // 540.
        const float h = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
        const float aspect = float(cam->pixelWidth) / float(cam->pixelHeight);
        return {(p.x / (p.z * h * aspect) + 1) * 0.5f * float(cam->pixelWidth),
                (p.y / (p.z * h) + 1) * 0.5f * float(cam->pixelHeight), 0};
    }
    // The first frame sees the touch begin and the second sees it end. Without the frame in
    // between, the touch would be over before it could be noticed.
    void tapAt(const Vec3& screen) {
        ++finger;
        source.beginTouch(finger, screen);
        w.frames(1);
        source.endTouch(finger);
        w.frames(1);
    }
    void tap(const Enemy& e) { tapAt(screenOf(e.go->transform().position())); }
    float timeScale() { return w.engine.time().timeScale; }
};

// A saved 0 has to stay 0 and must not be taken for a missing key, which gives 1.
TEST(HitOnpoint, SavedAttacksAreReadWithOneWhenNoneWasSaved) {
    for (auto [saved, expected] : {std::pair{-1, 1}, std::pair{0, 0}, std::pair{4, 4}}) {
        SuperAttackWorld s(saved);
        EXPECT_EQ(s.atk->AttackLeft, expected) << saved;
        EXPECT_EQ(s.count->text, std::to_string(expected));
        EXPECT_EQ(s.atk->QM.get(), s.w.qm);
    }
}

// A marker that is shown is what makes an enemy pickable: GetTargets shows the markers, and a pick
// swaps one for the particles.
TEST(HitOnpoint, TargetingSlowsTheWorldAndTapsPickMarkedEnemiesOnce) {
    SuperAttackWorld s;
    auto a = s.enemy("Things A", -2);
    auto b = s.enemy("Things B", 2);
    s.w.frames(1);
    s.tap(a);  // not targeting yet
    EXPECT_EQ(s.atk->noOfEnemies, 0);

    s.atk->GetTargets();
    EXPECT_FLOAT_EQ(s.timeScale(), 0.15f);
    EXPECT_TRUE(s.atk->GetTarget);
    EXPECT_FALSE(s.w.shown("GameBtns"));
    EXPECT_FALSE(s.w.shown("mapPnl"));
    EXPECT_EQ(s.w.player->tag(), "Untagged");
    EXPECT_TRUE(a.patrol->Target->activeSelf());
    EXPECT_TRUE(b.patrol->Target->activeSelf());
    EXPECT_FALSE(s.attackBtn->activeSelf());

    // This ray climbs (1000 / 540 - 1) * 0.577 = 0.49 units per unit forward, so it is about 4.9
    // units up at the enemies' depth and passes over them.
    s.tapAt({960, 1000, 0});  // open sky
    EXPECT_EQ(s.atk->noOfEnemies, 0);
    EXPECT_FALSE(s.attackBtn->activeSelf());

    s.tap(a);
    EXPECT_EQ(s.atk->noOfEnemies, 1);
    EXPECT_EQ(s.atk->EnemiesPicked[0].get(), a.go);
    EXPECT_FALSE(a.patrol->Target->activeSelf());
    EXPECT_TRUE(a.patrol->SelectedParticles->activeSelf());
    EXPECT_TRUE(s.attackBtn->activeSelf()) << "the first pick brings up the attack button";

    s.tap(a);  // already picked: its marker is hidden
    EXPECT_EQ(s.atk->noOfEnemies, 1);
    EXPECT_FALSE(s.atk->EnemiesPicked[1]);

    // A touch held from before does not pick again; only the frame a touch begins counts.
    s.source.beginTouch(99, s.screenOf(b.go->transform().position()));
    s.w.frames(1);
    EXPECT_EQ(s.atk->noOfEnemies, 2);
    s.w.frames(3);
    EXPECT_EQ(s.atk->noOfEnemies, 2);
    s.source.endTouch(99);
    s.w.frames(1);
}

// Marking, picking and unmarking each log the enemy's name and nothing else.
TEST(HitOnpoint, TargetingLogsTheNamesOfTheMarkedPickedAndUnmarkedEnemies) {
    SuperAttackWorld s;
    auto a = s.enemy("Things A", -2);
    auto b = s.enemy("Things B", 2);
    s.w.frames(1);
    // Returns the log texts with "Things" in them since the last call, and empties the log, so
    // each check sees the entries of one step. The whole text is compared, so extra words around a
    // name would fail.
    auto names = [&] {
        std::vector<std::string> out;
        for (const LogEntry& e : s.w.log().entries())
            if (e.text.find("Things") != std::string::npos) out.push_back(e.text);
        s.w.log().clear();
        return out;
    };
    // Drops whatever the setup logged, so that the first comparison starts from an empty log.
    names();
    s.atk->GetTargets();
    EXPECT_EQ(names(), (std::vector<std::string>{"Things A", "Things B"}));
    s.tap(a);
    EXPECT_EQ(names(), (std::vector<std::string>{"Things A"}));
    s.atk->EndAttack();
    EXPECT_EQ(names(), (std::vector<std::string>{"Things B"})) << "only the marker still shown";
    (void)b;
}

// The expected timeline is a lead-in of 1.5 s, then 0.5 s before each kill, so three picks die at
// 2.0, 2.5 and 3.0 s, and one more second ends the attack at 4.0 s. The stock drops from 2 to 1 at
// the start, while the text on screen follows at the end.
TEST(HitOnpoint, TheAttackKillsEachPickHalfASecondApartAndShowsTheSpentAttackAtTheEnd) {
    SuperAttackWorld s(2);
    std::vector<SuperAttackWorld::Enemy> enemies = {s.enemy("Things A", -3), s.enemy("Things B", 0),
                                                    s.enemy("Things C", 3)};
    // Marked but not tapped, to show that the attack is limited to the picked enemies.
    auto spare = s.enemy("Things D", 6);
    s.w.frames(1);
    s.atk->GetTargets();
    for (auto& e : enemies) s.tap(e);
    ASSERT_EQ(s.atk->noOfEnemies, 3);

    GameObject& cast = s.w.engine.createObject("CastEffect");
    cast.setActive(false);
    s.atk->CastEffect = &cast;
    s.atk->SpecialAttackPrefab = {"Blast"};
    // Moved off the origin, so the effect cannot match by accident. The effect takes its position
    // from the player and its turn of 90 degrees from its template.
    s.w.player->transform().setPosition({1, 0, 2});
    s.atk->BeginSuperAttack();
    EXPECT_FLOAT_EQ(s.timeScale(), 0.7f);
    EXPECT_TRUE(cast.activeSelf());
    GameObject* blast = s.w.engine.find("Blast");
    // A missing effect has to stop the test here, since the next lines dereference the pointer.
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->activeInHierarchy());
    EXPECT_EQ(blast->transform().position(), (Vec3{1, 0, 2}));
    EXPECT_NEAR(blast->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_FALSE(s.attackBtn->activeSelf());
    EXPECT_EQ(s.atk->AttackLeft, 1);
    EXPECT_EQ(s.w.prefs.getInt("S_Atk", -1), 1);
    const double begun = s.w.engine.time().time;

    // Holds the time at which each enemy was first seen dead. The count() test below keeps later
    // frames from overwriting it.
    std::map<StatusC*, double> killedAt;
    // The time scale returning to 1 marks the end of the attack. The limit of 600 frames ends the
    // loop if that does not happen.
    for (int i = 0; i < 600 && s.timeScale() != 1.f; ++i) {
        s.w.frames(1);
        for (auto& e : enemies)
            if (e.stats->dead && !killedAt.count(e.stats)) killedAt[e.stats] = s.w.engine.time().time - begun;
        // Left out on the frame that ends the attack, because the text has changed to 1 by then.
        if (s.timeScale() != 1.f) {
            EXPECT_EQ(s.count->text, "2") << "shown one too high until the end";
        }
    }
    // Has to stop the test on a missing kill: operator[] in the next loop would quietly add the
    // enemy with a time of 0.
    ASSERT_EQ(killedAt.size(), 3u);
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_NEAR(killedAt[enemies[i].stats], 2.0 + 0.5 * double(i), 0.03) << i;
    EXPECT_EQ(s.w.qm->TargetsAchieved, 3);
    EXPECT_FALSE(spare.stats->dead);
    EXPECT_FALSE(spare.patrol->Target->activeSelf()) << "the unpicked marker goes at the end";

    EXPECT_NEAR(s.w.engine.time().time - begun, 1.5 + 3 * 0.5 + 1, 0.03);
    EXPECT_EQ(s.count->text, "1");
    EXPECT_FALSE(cast.activeSelf());
    EXPECT_FALSE(s.atk->GetTarget);
    EXPECT_EQ(s.atk->noOfEnemies, 0);
    EXPECT_TRUE(s.w.shown("GameBtns"));
    EXPECT_TRUE(s.w.shown("mapPnl"));
    EXPECT_EQ(s.w.player->tag(), "Player");
}

TEST(HitOnpoint, ANewTargetingRefillsFromTheFirstSlotAndLeftoversAreKilledToo) {
    SuperAttackWorld s(3);
    auto a = s.enemy("Things A", -3);
    auto b = s.enemy("Things B", 0);
    auto c = s.enemy("Things C", 3);
    s.w.frames(1);
    s.atk->GetTargets();
    s.tap(a);
    s.tap(b);
    // Cancelling costs no attack: three saved less two begun leaves the 1 checked at the end. It
    // also leaves the slots filled, so [a, b] turns into [c, b] after the single tap below.
    s.atk->CancelAttack();
    EXPECT_FLOAT_EQ(s.timeScale(), 1.f);
    EXPECT_FALSE(s.attackBtn->activeSelf());
    EXPECT_FALSE(a.patrol->SelectedParticles->activeSelf());
    EXPECT_TRUE(s.w.shown("GameBtns"));
    EXPECT_EQ(s.w.player->tag(), "Player");

    s.atk->GetTargets();
    EXPECT_FALSE(s.attackBtn->activeSelf()) << "a new targeting starts without the attack button";
    s.tap(c);
    EXPECT_EQ(s.atk->EnemiesPicked[0].get(), c.go);
    EXPECT_EQ(s.atk->EnemiesPicked[1].get(), b.go) << "the slot this targeting did not reach";
    s.atk->BeginSuperAttack();
    // Two filled slots take 1.5 + 2 * 0.5 + 1 = 3.5 s. Eight seconds leave room for that even if
    // slowed to 0.7, which makes 5.6 s.
    s.w.seconds(8);
    EXPECT_TRUE(c.stats->dead);
    EXPECT_TRUE(b.stats->dead) << "left over from the cancelled targeting";
    EXPECT_FALSE(a.stats->dead);
    EXPECT_EQ(s.w.qm->TargetsAchieved, 2);

    // A leftover that is already dead is not killed (and credited) a second time.
    s.atk->GetTargets();
    // This puts a in slot 0 over c, while the dead b still sits in slot 1. The kill count
    // therefore goes from 2 to 3 and not to 4.
    s.tap(a);
    s.atk->BeginSuperAttack();
    s.w.seconds(8);
    EXPECT_TRUE(a.stats->dead);
    EXPECT_EQ(s.w.qm->TargetsAchieved, 3);
    EXPECT_EQ(s.atk->AttackLeft, 1);
}

TEST(HitOnpoint, AFifthTapEndsThePickingButKeepsTheAttackButton) {
    SuperAttackWorld s;
    std::vector<SuperAttackWorld::Enemy> enemies;
    for (int i = 0; i < 5; ++i)
        enemies.push_back(s.enemy("Things " + std::to_string(i), -6.f + 3.f * float(i)));
    s.w.frames(1);
    s.atk->GetTargets();
    for (int i = 0; i < 4; ++i) s.tap(enemies[size_t(i)]);
    EXPECT_EQ(s.atk->noOfEnemies, 4);
    EXPECT_TRUE(enemies[4].patrol->Target->activeSelf());
    // There are four slots, so this tap takes none and closes the targeting instead. The enemy
    // loses its marker without getting the particles of a picked one.
    s.tap(enemies[4]);
    EXPECT_EQ(s.atk->noOfEnemies, 4);
    EXPECT_FALSE(s.atk->GetTarget);
    EXPECT_FALSE(enemies[4].patrol->Target->activeSelf());
    EXPECT_FALSE(enemies[4].patrol->SelectedParticles->activeSelf());
    EXPECT_TRUE(s.attackBtn->activeSelf());
    s.atk->BeginSuperAttack();
    s.w.seconds(8);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(enemies[size_t(i)].stats->dead) << i;
    EXPECT_FALSE(enemies[4].stats->dead);
}

// With no attack left, GetTargets still hides the game buttons and takes the player's tag, but
// leaves the time scale alone. watchVideo has to put both back, or the player would stay untagged
// after the panel closes.
TEST(HitOnpoint, WithoutAttacksTheButtonOffersTheVideoWhichGrantsOne) {
    SuperAttackWorld s(0);
    auto a = s.enemy("Things A", 0);
    s.w.frames(1);
    s.atk->GetTargets();
    EXPECT_TRUE(s.videoPnl->activeSelf());
    EXPECT_FALSE(s.atk->GetTarget);
    EXPECT_FLOAT_EQ(s.timeScale(), 1.f);
    EXPECT_FALSE(a.patrol->Target->activeSelf());
    EXPECT_FALSE(s.w.shown("GameBtns"));
    EXPECT_EQ(s.w.player->tag(), "Untagged");

    s.atk->watchVideo();
    EXPECT_FALSE(s.videoPnl->activeSelf());
    EXPECT_EQ(s.atk->AttackLeft, 1);
    EXPECT_EQ(s.count->text, "1");
    EXPECT_EQ(s.w.prefs.getInt("S_Atk", -1), 1);
    EXPECT_TRUE(s.w.shown("GameBtns"));
    EXPECT_TRUE(s.w.shown("mapPnl"));
    EXPECT_EQ(s.w.player->tag(), "Player");

    // The number is added to the stock and does not replace it: 1 + 2 gives 3, on screen and in
    // the prefs.
    s.atk->UpdateAttacks(2);
    EXPECT_EQ(s.count->text, "3");
    EXPECT_EQ(s.w.prefs.getInt("S_Atk", -1), 3);
}

TEST(HitOnpoint, AnEnemyGoneBeforeItsTurnIsSkipped) {
    SuperAttackWorld s;
    auto a = s.enemy("Things A", -2);
    auto b = s.enemy("Things B", 2);
    s.w.frames(1);
    s.atk->GetTargets();
    s.tap(a);
    s.tap(b);
    s.atk->BeginSuperAttack();
    // One second is well before the first kill at 2 s, so the enemy is gone when its slot comes
    // up. The pointers in a must not be used from the destroy call on.
    s.w.seconds(1);
    s.w.engine.destroy(*a.go);
    s.w.seconds(4);
    EXPECT_TRUE(b.stats->dead);
    EXPECT_EQ(s.w.qm->TargetsAchieved, 1);
    EXPECT_FLOAT_EQ(s.timeScale(), 1.f);
}

}  // namespace
}  // namespace pb::game
