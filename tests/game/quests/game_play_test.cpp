/*
 * Drives the dog's GamePlay component through a small quest scene: touching water, hiding places
 * and rewards, drinking, eating and the level-up display, and then the lookup GameController does
 * at its start. PlayWorld fills the scene before the quest manager goes live, confirms the
 * briefing and runs a frame, so a test body begins with the dog in play. Touches are direct calls
 * to OnTriggerEnter and OnTriggerExit with a tagged collider, so no dog has to be moved. Drinking,
 * eating and the level-up are timed sequences: what follows their first wait shows only after
 * seconds() has moved the engine on. Results are read back from the quest manager, the dog's
 * StatusC and the button images, which these sequences change together.
 */
#include "game/quests/game_play.h"

#include <gtest/gtest.h>

#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/destroy_object_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"
#include "game/mechanics/herding_animal.h"
#include "game/quests/game_controller.h"
#include "game/quests/player_status.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "quest_world.h"

namespace pb::game {
namespace {

// A quest scene with the dog's GamePlay and PlayerStatus, its buttons and effects, in play.
struct PlayWorld : test::QuestWorld {
    // These stay null until the callback given to start() has run, so only code after that call
    // may use them.
    GamePlay* gp = nullptr;
    PlayerStatus* ps = nullptr;
    CharacterMotorC* motor = nullptr;
    Image* eatFill = nullptr;
    Image* drinkFill = nullptr;

    // With the tutorial marked done, start-up goes to the briefing, which StartGame below then
    // confirms.
    explicit PlayWorld(LevelType kind = LevelType::Find) {
        prefs.setInt("Tutorial", 1);
        start(2, [&](QuestManager& q) {
            // Every quest in the table gets the kind under test, so the outcome does not depend on
            // which one is loaded.
            for (auto& quest : q.Quest) quest.QuestType = kind;
            motor = &player->addComponent<CharacterMotorC>();
            ps = &player->addComponent<PlayerStatus>();
            // GamePlay sits on a child of the player, not on the player itself; the GameController
            // test at the end relies on this.
            gp = &object("GamePlay", player).addComponent<GamePlay>();
            gp->mainModel = &object("Model", player);
            // The fill is a reference to the member pointer, so the caller's eatFill or drinkFill
            // is set while the button object is returned. Being under GameBtns, both buttons
            // vanish with that group when a sequence hides it.
            auto button = [&](const char* name, Image*& fill) {
                GameObject& b = object(name, q.GameBtns.get());
                b.addComponent<Button>();
                fill = &object("Fill", &b).addComponent<Image>();
                return &b;
            };
            gp->EatBtn = button("EatBtn", eatFill);
            gp->DrinkBtn = button("DrinkBtn", drinkFill);
            // The effects start hidden, so a later active state proves that the touch showed them.
            gp->FindParticles = &object("FindParticles", nullptr, false);
            gp->swimEffect = &object("SwimEffect", nullptr, false);
            gp->heartEffect = &object("Heart", nullptr, false);
        });
        // StartGame tags the dog as the player again and shows the game buttons; the frame after
        // it lets the new components run once before a test looks at them.
        qm->StartGame();
        frames(1);
    }

    // A trigger the dog can touch, tagged `tag`, optionally under `parent`.
    Collider& trigger(const char* name, const char* tag, Transform* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.setTag(tag);
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = true;
        // The marker is there so that tests can check that a found spot also leaves the minimap.
        o.addComponent<MinimapMarker>();
        return c;
    }
    StatusC& stats() { return *player->getComponent<StatusC>(); }
};

// Swimming zeroes both the gravity and the fall speed limit, and leaving the water brings back 10
// and 20.
TEST(GamePlaySwim, WaterTakesGravityAwayAndLeavingGivesItBack) {
    PlayWorld w;
    Collider& water = w.trigger("Lake", "Swim");
    w.gp->OnTriggerEnter(water);
    EXPECT_TRUE(w.gp->swimming());
    EXPECT_FLOAT_EQ(w.motor->movement.gravity, 0.f);
    EXPECT_FLOAT_EQ(w.motor->movement.maxFallSpeed, 0.f);
    EXPECT_TRUE(w.gp->swimEffect->activeSelf());

    w.gp->OnTriggerExit(water);
    EXPECT_FALSE(w.gp->swimming());
    EXPECT_FLOAT_EQ(w.motor->movement.gravity, 10.f);
    EXPECT_FLOAT_EQ(w.motor->movement.maxFallSpeed, 20.f);
    EXPECT_FALSE(w.gp->swimEffect->activeSelf());

    // 3 is neither the swimming value 0 nor the restored value 10, so it would expose a second
    // exit that writes either of them.
    w.motor->movement.gravity = 3;
    w.gp->OnTriggerExit(water);
    EXPECT_FLOAT_EQ(w.motor->movement.gravity, 3.f) << "leaving water while not swimming changes nothing";
}

// What the touched spot hides. Follower and Mate are the same FollowPlayer component told apart by
// isMate, and both hang under the spot; for SleepingEnemy it is the other way round, the spot
// hangs under the animal.
enum class Hidden { Nothing, Follower, Mate, Herder, SleepingEnemy };

struct FindCase {
    const char* name;
    Hidden hidden;
    LevelType quest;
    // Expected TargetsAchieved after one touch, counted from 0 in a fresh world.
    int targets;
    bool particles;
};

// The score rises in every case, but the target count depends on the quest kind. A plain find
// gives 1 in a find quest and 0 in a fight quest. A herder gives 2 in a scare quest, one for
// bolting and one for the find, yet 0 in a find quest, where a plain find would count.
TEST(GamePlayCheckPoint, EachFindCountsForItsQuestKindAndAlwaysScores) {
    const FindCase cases[] = {
        {"plain find in a find quest", Hidden::Nothing, LevelType::Find, 1, true},
        {"plain find in a fight quest", Hidden::Nothing, LevelType::Fight, 0, true},
        {"follower in a find quest", Hidden::Follower, LevelType::Find, 1, false},
        {"mate in a find quest", Hidden::Mate, LevelType::Find, 1, false},
        {"herder in a scare quest: its own bolt and the find", Hidden::Herder, LevelType::Scare, 2, true},
        {"herder in a find quest", Hidden::Herder, LevelType::Find, 0, true},
        {"sleeping enemy in a find quest", Hidden::SleepingEnemy, LevelType::Find, 1, true},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps targets, score and visible effects from leaking into the
        // next one.
        PlayWorld w(c.quest);
        Transform* parent = nullptr;
        AIsetC* enemy = nullptr;
        PatrollingAiC* patrol = nullptr;
        if (c.hidden == Hidden::SleepingEnemy) {
            GameObject& animal = w.engine.createObject("Wolf");
            enemy = &animal.addComponent<AIsetC>();
            // Both AI components begin switched off, so the checks below can only pass if the
            // touch switches them on.
            enemy->setEnabled(false);
            patrol = &animal.addComponent<PatrollingAiC>();
            patrol->setEnabled(false);
            parent = &animal.transform();
        }
        Collider& spot = w.trigger("Bush", "CheckPoint", parent);
        GameObject* child = nullptr;
        if (c.hidden == Hidden::Follower || c.hidden == Hidden::Mate) {
            child = &w.engine.createObject("Lost", &spot.transform());
            auto& f = child->addComponent<FollowPlayer>();
            f.isMate = c.hidden == Hidden::Mate;
            f.setEnabled(false);
        } else if (c.hidden == Hidden::Herder) {
            child = &w.engine.createObject("Goat", &spot.transform());
            child->addComponent<HerdingAnimal>().setEnabled(false);
        }
        w.frames(1);
        // Taken after the frame that settles the new objects, so the difference holds nothing but
        // the touch's own score.
        const int before = w.qm->currentScore;

        w.gp->OnTriggerEnter(spot);

        EXPECT_EQ(w.qm->TargetsAchieved, c.targets);
        // The points vary within a range, so the test accepts 20 to 59 instead of one exact value.
        EXPECT_GE(w.qm->currentScore - before, 20);
        EXPECT_LT(w.qm->currentScore - before, 60);
        // Disabling the collider and hiding the object both keep the same spot from being found
        // twice.
        EXPECT_FALSE(spot.enabled());
        EXPECT_FALSE(spot.gameObject().activeSelf());
        EXPECT_FALSE(spot.gameObject().getComponent<MinimapMarker>()->shown());
        EXPECT_EQ(w.gp->FindParticles->activeSelf(), c.particles);
        EXPECT_EQ(w.gp->heartEffect->activeSelf(), c.hidden == Hidden::Mate);
        if (child) {
            // The spot has just been deactivated, and a child of an inactive object is inactive
            // too, so the animal must be detached before it can be seen.
            EXPECT_EQ(child->transform().parent(), nullptr) << "the found animal leaves its hiding place";
            EXPECT_TRUE(child->activeInHierarchy());
        }
        if (enemy) {
            EXPECT_TRUE(enemy->enabled()) << "the hidden animal wakes up";
            EXPECT_TRUE(patrol->enabled()) << "and wanders again";
        }
        // 1.1 seconds is just past the particles' 1 second; the 4 seconds further down bring the
        // total to 5.1, just past the heart's 5.
        w.seconds(1.1f);
        EXPECT_FALSE(w.gp->FindParticles->activeSelf()) << "the effect shows for 1 second";
        EXPECT_EQ(w.gp->heartEffect->activeSelf(), c.hidden == Hidden::Mate) << "the heart shows for 5";
        w.seconds(4.f);
        EXPECT_FALSE(w.gp->heartEffect->activeSelf());
    }
}

// The reward pays more than a find, 50 to 99 points, and leaves TargetsAchieved at 0 even though
// this is a find quest, so collecting it cannot complete the quest.
TEST(GamePlayReward, TouchingTheRewardCollectsItOnceAndScores) {
    PlayWorld w;
    Collider& bone = w.trigger("Bone", "Reward");
    w.gp->OnTriggerEnter(bone);
    EXPECT_TRUE(w.qm->RewardCollected);
    EXPECT_FALSE(bone.enabled());
    EXPECT_FALSE(bone.gameObject().getComponent<MinimapMarker>()->shown());
    EXPECT_GE(w.qm->currentScore, 50);
    EXPECT_LT(w.qm->currentScore, 100);
    EXPECT_EQ(w.qm->TargetsAchieved, 0);
    EXPECT_TRUE(w.gp->FindParticles->activeSelf());
}

TEST(GamePlayDrinking, DrinkingFillsThirstToItsCapacityAndHealsWhateverTheThirst) {
    PlayWorld w;
    // The starting values are chosen to meet the limits: thirst 25 + 20 would be 45 but stops at
    // 30, and health 70 stops at the default maximum of 75. Mana goes from 10 to 15, well below
    // its maximum, so it shows the plain gain of 5.
    w.ps->CurrentDrinkStatus = 25;
    w.stats().health = 70;
    w.stats().mana = 10;
    w.qm->DrinkWater();
    // While the dog drinks it is out of play: the buttons are hidden and it loses the Player tag,
    // both of which must come back at the end.
    EXPECT_FALSE(w.qm->GameBtns->activeSelf());
    EXPECT_EQ(w.player->tag(), "Untagged");
    EXPECT_FALSE(w.gp->DrinkBtn->getComponent<Button>()->interactable);
    w.seconds(2.f);
    // The fill takes about 4 seconds, so after 2 it should be near one half; the wide bounds leave
    // room for frame steps.
    EXPECT_GT(w.drinkFill->fillAmount, 0.3f);
    EXPECT_LT(w.drinkFill->fillAmount, 0.7f);
    w.seconds(2.2f);
    EXPECT_FLOAT_EQ(w.drinkFill->fillAmount, 1.f);
    // The tolerance allows for thirst that drains again in the moments after the refill.
    EXPECT_NEAR(w.ps->CurrentDrinkStatus, 30.f, 0.1f) << "25 + 20 is capped at the capacity of 30";
    EXPECT_EQ(w.stats().health, 75) << "healing is capped at the maximum";
    EXPECT_FLOAT_EQ(w.stats().mana, 15.f);
    EXPECT_TRUE(w.qm->GameBtns->activeSelf());
    EXPECT_EQ(w.player->tag(), "Player");
    EXPECT_TRUE(w.gp->DrinkBtn->getComponent<Button>()->interactable);
}

TEST(GamePlayDrinking, DestroyingTheDogMidDrinkEndsTheDrinkQuietly) {
    PlayWorld w;
    w.qm->DrinkWater();
    w.seconds(1.f);
    // Only the child object that holds GamePlay goes; the player and the quest manager that
    // started the drink live on, so the sequence would resume after its owner is gone. The
    // destroyed component must also clear the static ins, or later code would follow a dangling
    // pointer.
    w.engine.destroy(w.gp->gameObject());
    w.seconds(4.f);  // the quest manager's sequence must not touch the destroyed component
    EXPECT_EQ(GamePlay::ins, nullptr);
}

TEST(GamePlayEating, EatingTheMealDropsItRefillsHungerAndReturnsToPlay) {
    PlayWorld w;
    GameObject& meal = w.engine.createObject("Rabbit");
    auto& body = meal.addComponent<Rigidbody>();
    // An uneaten meal hangs still, kinematic and without gravity. Eating ends by turning both
    // around, which drops it.
    body.useGravity = false;
    body.isKinematic = true;
    auto& box = meal.addComponent<BoxCollider>();
    auto& remover = meal.addComponent<DestroyObjectC>();
    // 30 seconds is far longer than the test, so the meal is not removed before its state has been
    // read.
    remover.duration = 30;
    w.gp->Eatable = &meal;
    w.ps->CurrentEatStatus = 25;
    w.stats().health = 10;
    w.frames(1);

    w.qm->EatAnAnimal();
    // The eating view swaps the cameras and hides the buttons; each of these switches is checked
    // in reverse once eating is over.
    EXPECT_TRUE(w.gp->inAction);
    EXPECT_TRUE(w.qm->OtherCam->activeSelf());
    EXPECT_FALSE(w.qm->MainCam->activeSelf());
    EXPECT_FALSE(w.qm->GameBtns->activeSelf());
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(w.gp->EatBtn->getComponent<Button>()->interactable);

    w.seconds(3.f);
    EXPECT_FALSE(body.useGravity) << "the meal is held for the 4 seconds of eating and 1 more";
    // 3 + 2.2 = 5.2 seconds, just past the 5 for which the meal is held. A remover counting from
    // the meal's creation would also stand above 5 here, so a c_time below 1 shows the restart.
    w.seconds(2.2f);
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_LT(remover.c_time, 1.f) << "the eaten meal's remover counts afresh from the end of eating";
    EXPECT_FALSE(w.gp->inAction);
    EXPECT_NEAR(w.ps->CurrentEatStatus, 30.f, 0.1f) << "25 + 10 is capped at the capacity of 30";
    // 10 + 15, well under the maximum of 75, so this is the full gain without a cap.
    EXPECT_EQ(w.stats().health, 25);
    // Unlike the drink button, the eat button is hidden and its fill emptied, since there is no
    // meal left to eat.
    EXPECT_FALSE(w.gp->EatBtn->activeSelf());
    EXPECT_FLOAT_EQ(w.eatFill->fillAmount, 0.f);
    EXPECT_TRUE(w.qm->MainCam->activeSelf());
    EXPECT_FALSE(w.qm->OtherCam->activeSelf());
    EXPECT_EQ(w.player->tag(), "Player");
}

TEST(GamePlayEating, NothingToEatIgnoresTheRequest) {
    for (bool missing : {true, false}) {
        PlayWorld w;
        // Eating leaves a meal with gravity switched on, so a body that already falls counts as
        // one that has been eaten.
        if (!missing) w.gp->Eatable = &w.make<Rigidbody>("EatenAlready");  // falls with gravity
        w.qm->EatAnAnimal();
        EXPECT_FALSE(w.gp->inAction) << missing;
        EXPECT_TRUE(w.qm->GameBtns->activeSelf()) << "the dog is not left in the eating view";
        EXPECT_EQ(w.player->tag(), "Player");
    }
}

// The display runs on a timeline: text at 1.6 seconds, hidden by 3.2, inLevelUp cleared by 4.2 and
// the quest loaded again by 4.8.
TEST(GamePlayLevelUp, LevelUpDisplayRunsThenReloadsTheQuest) {
    PlayWorld w;
    GameObject& hp = w.object("HpEffext", nullptr, false);
    auto& hpText = hp.addComponent<Text>();
    // The label is made after start(), so its batch has to be put live by hand; clearing the batch
    // keeps the same objects from being put live twice.
    w.engine.goLive(w.batch);
    w.batch.clear();
    w.gp->HpEffext = &hp;
    // A count other than 0, so that the 0 checked below proves a reset.
    w.qm->TargetsAchieved = 1;
    w.gp->startSequence(w.gp->UpgradePlayer());
    EXPECT_TRUE(w.qm->inLevelUp);
    EXPECT_EQ(w.qm->TargetsAchieved, 0);
    EXPECT_EQ(w.player->tag(), "Untagged");
    w.seconds(1.6f);
    EXPECT_EQ(hpText.text, "Health +5");
    EXPECT_TRUE(hp.activeSelf());
    w.seconds(1.6f);
    EXPECT_FALSE(hp.activeSelf());
    w.seconds(1.f);
    EXPECT_FALSE(w.qm->inLevelUp);
    // Set in the gap between the end of inLevelUp and the reload, so a reset done only at the
    // start of the level-up would leave this 1 standing.
    w.qm->TargetsAchieved = 1;  // a companion's kill while the dog is back in play
    w.seconds(0.6f);
    EXPECT_TRUE(w.shown("InstructionPanel")) << "the quest is loaded afresh";
    EXPECT_EQ(w.qm->TargetsAchieved, 0) << "with nothing counted";
}

TEST(GameControllerStart, FindsThePlayerTheMasterAndThePlayersGamePlay) {
    PlayWorld w;
    GameObject& master = w.engine.createObject("FollowPoint", &w.player->transform());
    // The master is told by its tag, so the object's name plays no part here.
    master.setTag("Master");
    auto& enemyBar =
        w.engine.createObject("EnemyBar", &w.player->transform()).addComponent<ShowEnemyHealthC>();
    // The controller is made last and then given one frame, so the objects it searches for already
    // exist when it starts.
    auto& gc = *w.make<GameController>("GameController").getComponent<GameController>();
    w.frames(1);
    EXPECT_EQ(gc.Player.get(), w.player);
    EXPECT_EQ(gc.Master.get(), &master);
    EXPECT_EQ(gc.gamePlay.get(), w.gp) << "GamePlay sits on a child of the player";
    EXPECT_NE(gc.AttackTrigger.get(), nullptr);
    EXPECT_EQ(gc.EnemyHealth.get(), &enemyBar);
}

}  // namespace
}  // namespace pb::game
