/*
 * Checks how a creature's statistics respond to damage, healing, timed states, buffs, death and
 * experience. Most tests build a creature, set its fields directly, call one method and compare
 * the fields or the returned text, running time on where an effect has to tick or expire. Tags
 * decide which path a death or a level-up takes, so tests on quests, score and the dog set them
 * before the call. Quest tests need a started game, and those that create bodies, effects or
 * pop-ups need templates on disk and a scene loader.
 */
#include "game/combat/status_c.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/health_bar_canvas_c.h"
#include "game/quests/game_play.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "game/quests/quest_world.h"
#include "platform/animation/legacy_animation.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "test_world.h"

namespace pb::game {
namespace {

using pb::test::TestWorld;
using test::QuestWorld;

// The creature is left untagged and no frame has run yet, so a test can still set fields before
// the component starts. Maximum and current health begin equal.
StatusC& creature(TestWorld& w, const std::string& name = "Wolf", int health = 100) {
    auto& s = *w.make<StatusC>(name).getComponent<StatusC>();
    s.maxHealth = health;
    s.health = health;
    return s;
}

TEST(StatusDamage, DefenceAndElementTableWithFloorOfOne) {
    struct Case {
        const char* what;
        int amount, def, addDef, buffDef, element, percent, lost;
    };
    // The three defences are taken off first, then the element's percentage is applied, the
    // fraction is dropped and at least 1 remains. So 60 less 10, 5 and 15 loses 30; 21 at 150
    // percent is 31.5 and loses 31; 3 at 33 percent is 0.99 and loses 1.
    const Case cases[] = {
        {"defence above the hit still removes 1", 10, 30, 0, 0, 0, 100, 1},
        {"half-effective element", 150, 0, 0, 0, 1, 50, 75},
        {"immune element still removes 1", 150, 0, 0, 0, 2, 0, 1},
        {"product just under 100 floors to 1", 100, 1, 0, 0, 0, 100, 99},
        {"extra and buff defence subtract", 60, 10, 5, 15, 0, 100, 30},
        {"weak element doubles, truncated", 21, 0, 0, 0, 4, 150, 31},
        {"product below 100 is 1", 3, 0, 0, 0, 3, 33, 1},
    };
    for (const Case& c : cases) {
        // Physical and magic damage share one table: the switch picks the matching set of defence
        // fields and the matching method, so both must follow the same arithmetic.
        for (bool magic : {false, true}) {
            TestWorld w;
            StatusC& s = creature(w, "Wolf", 1000);
            (magic ? s.mdef : s.def) = c.def;
            (magic ? s.addMdef : s.addDef) = c.addDef;
            (magic ? s.buffMdef : s.buffDef) = c.buffDef;
            s.elementEffective[static_cast<size_t>(c.element)].effective = c.percent;
            const std::string text =
                magic ? s.OnMagicDamage(c.amount, c.element) : s.OnDamage(c.amount, c.element);
            EXPECT_EQ(1000 - s.health, c.lost) << c.what << (magic ? " (magic)" : "");
            EXPECT_EQ(text, std::to_string(c.lost)) << c.what;
        }
    }
}

// Were the wrong defence consulted, the 50 points would cut the hit of 60 to 10.
TEST(StatusDamage, PhysicalDefenceDoesNotGuardAgainstMagicAndBack) {
    TestWorld w;
    StatusC& s = creature(w, "Wolf", 1000);
    s.def = 50;
    EXPECT_EQ(s.OnMagicDamage(60, 0), "60");
    s.def = 0;
    s.mdef = 50;
    EXPECT_EQ(s.OnDamage(60, 0), "60");
}

TEST(StatusDamage, RefusalsChangeNothingAndNameTheReason) {
    TestWorld w;
    StatusC& s = creature(w);
    s.dodge = true;
    s.immortal = true;
    EXPECT_EQ(s.OnDamage(50, 0), "Evaded") << "dodge is checked before immortal";
    s.dodge = false;
    EXPECT_EQ(s.OnMagicDamage(50, 0), "Invulnerable");
    s.immortal = false;
    s.hiddenStatus.autoGuard = 99;
    // The assertion is fatal so that a single unguarded hit ends the test instead of repeating the
    // failure. Health is compared afterwards to show that 200 guarded hits cost nothing.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(s.OnDamage(50, 0), "Guard");
    EXPECT_EQ(s.health, 100);

    s.hiddenStatus.autoGuard = 0;
    // With no guard, nine hits of 1 bring 100 down to 91, so each of them must have landed.
    for (int i = 0; i < 9; ++i) EXPECT_NE(s.OnDamage(1, 0), "Guard");
    EXPECT_EQ(s.health, 91);
}

TEST(StatusDamage, LethalHitKillsOnceAndDeadCreatureEchoesTheAmount) {
    TestWorld w;
    StatusC& phys = creature(w, "A", 10);
    // The text gives the size of the hit, not the health lost: 25 is returned although just 10
    // points were there, and health stops at 0.
    EXPECT_EQ(phys.OnDamage(25, 0), "25");
    EXPECT_EQ(phys.health, 0);
    EXPECT_TRUE(phys.dead);
    EXPECT_TRUE(phys.enabled()) << "only magic deaths disable the component of an untagged creature";
    EXPECT_EQ(phys.OnDamage(7, 0), "7");
    EXPECT_EQ(phys.health, 0);

    StatusC& mag = creature(w, "B", 10);
    mag.OnMagicDamage(25, 0);
    EXPECT_TRUE(mag.dead);
    EXPECT_FALSE(mag.enabled());
    EXPECT_EQ(mag.OnMagicDamage(3, 0), "3") << "a disabled StatusC still answers";
}

// Neither index has an entry in the table, so the hit of 30 goes through unscaled. Two of them
// take 100 down to 40.
TEST(StatusDamage, ElementOutsideTheTableCountsFullInsteadOfReadingPastIt) {
    TestWorld w;
    StatusC& s = creature(w);
    EXPECT_EQ(s.OnDamage(30, 9), "30");
    EXPECT_EQ(s.OnDamage(30, -1), "30");
    EXPECT_EQ(s.health, 40);
}

TEST(StatusDamage, HugeValuesDoNotOverflow) {
    TestWorld w;
    StatusC& s = creature(w, "Wolf", 100);
    // Multiplying the largest int by 1000 does not fit in an int, so the product has to be formed
    // in a wider type or capped. The returned text shows the result held at the largest int.
    s.elementEffective[0].effective = 1000;
    EXPECT_EQ(s.OnDamage(std::numeric_limits<int>::max(), 0),
              std::to_string(std::numeric_limits<int>::max()));
    EXPECT_EQ(s.health, 0);
    StatusC& t = creature(w, "Bear", 100);
    t.def = std::numeric_limits<int>::max();
    // Subtracting the largest int from the smallest would wrap round to a positive hit; the
    // expected 1 shows that it counts as far below zero.
    EXPECT_EQ(t.OnDamage(std::numeric_limits<int>::min(), 0), "1");
}

TEST(StatusHeal, CapsAtCapacitiesAndLeavesDeathAlone) {
    TestWorld w;
    StatusC& s = creature(w, "Dog", 75);
    s.health = 70;
    s.maxMana = 50;
    s.mana = 45.5f;
    s.dead = true;
    // Both sums pass their limits: 70 + 20 is cut to 75 and 45.5 + 20 to 50. Healing does not
    // clear the dead flag, so reviving takes more than this call.
    s.Heal(20, 20);
    EXPECT_EQ(s.health, 75);
    EXPECT_FLOAT_EQ(s.mana, 50.f);
    EXPECT_TRUE(s.dead);
    // A negative amount is accepted and takes health away, here from 75 to 70.
    s.Heal(-5, 0);
    EXPECT_EQ(s.health, 70);
    s.Heal(std::numeric_limits<int>::max(), 0);
    EXPECT_EQ(s.health, 75) << "a huge heal fills up instead of wrapping";
}

TEST(StatusCalculate, DerivesAttackClampsAndSumsResistances) {
    TestWorld w;
    StatusC& s = creature(w, "Dog", 50);
    s.health = 80;
    s.maxMana = 30;
    s.mana = 31;
    // Attack is the sum of base, buff and weapon: 10 + 2 + 3 for physical and 4 + 5 + 6 for magic.
    // Health of 80 and mana of 31 start above their maximums, so that the clamping to 50 and 30
    // shows as well.
    s.atk = 10, s.buffAtk = 2, s.weaponAtk = 3;
    s.matk = 4, s.buffMatk = 5, s.weaponMatk = 6;
    s.def = 9, s.addDef = 1;
    // Tens on one side and units on the other make each sum distinct, so a resistance added to the
    // wrong field would be noticed.
    s.statusResist = {10, 20, 30, 40};
    s.eqResist = {1, 2, 3, 4};
    s.CalculateStatus();
    EXPECT_EQ(s.addAtk, 15);
    EXPECT_EQ(s.addMatk, 15);
    EXPECT_EQ(s.addDef, 1) << "defence is not derived";
    EXPECT_EQ(s.health, 50);
    EXPECT_FLOAT_EQ(s.mana, 30.f);
    EXPECT_EQ(s.totalResist.poisonResist, 11);
    EXPECT_EQ(s.totalResist.silenceResist, 22);
    EXPECT_EQ(s.totalResist.webResist, 33);
    EXPECT_EQ(s.totalResist.stunResist, 44);
}

// The field holds the derived attack and the bonuses of others together, so a recalculation has to
// keep the part it did not derive. Traced through: 10 + 5 is 15, a second grant makes 20, the buff
// 24 and its end 20 again; raising the base from 10 to 12 then gives 22.
TEST(StatusCalculate, AttackBonusGivenByOthersSurvivesStartAndBuffs) {
    TestWorld w;
    StatusC& s = creature(w, "Dog", 50);
    s.atk = 10;
    s.addAtk += 5;  // the quest manager's level and look bonus, granted before the first frame
    w.frames(2);
    EXPECT_EQ(s.addAtk, 15);
    s.addAtk += 5;  // a reload of the quest grants it again
    s.ApplyBuff(3, 1, 4);
    EXPECT_EQ(s.addAtk, 24);
    w.seconds(1.1f);
    EXPECT_EQ(s.addAtk, 20);
    s.atk = 12;
    s.CalculateStatus();
    EXPECT_EQ(s.addAtk, 22);
}

TEST(StatusAbnormal, PoisonTicksAFixedAmountAndNeverKills) {
    TestWorld w;
    StatusC& s = creature(w, "Dog", 250);
    // The three waits below each cover one tick: 250 to 245, then 240, and the third ends the
    // poison.
    s.ApplyAbnormalStat(0, 3.9f);  // three ticks
    EXPECT_TRUE(s.poison);
    w.seconds(0.75f);
    EXPECT_EQ(s.health, 245);
    s.maxHealth = 10000;  // the tick was fixed at infliction
    w.seconds(0.7f);
    EXPECT_EQ(s.health, 240);
    // A tick of 5 is more than the 3 left, so health is held at 1 and the creature does not die.
    s.health = 3;
    w.seconds(0.7f);
    EXPECT_EQ(s.health, 1);
    EXPECT_FALSE(s.poison);
    EXPECT_FALSE(s.dead);

    s.ApplyAbnormalStat(0, 5);
    w.seconds(5);
    EXPECT_EQ(s.health, 1) << "a creature at 1 health stays at 1";
}

TEST(StatusAbnormal, ResistanceAndAStateInForceStopTheInfliction) {
    TestWorld w;
    StatusC& s = creature(w);
    s.statusResist.stunResist = 100;
    // The infliction looks at the total resistances, which are refreshed by this call; setting the
    // field alone would leave the old total in place.
    s.CalculateStatus();
    s.ApplyAbnormalStat(2, 5);
    EXPECT_FALSE(s.stun);
    EXPECT_FALSE(s.freeze);

    s.ApplyAbnormalStat(1, 2);
    EXPECT_TRUE(s.silence);
    w.seconds(1.5f);
    s.ApplyAbnormalStat(1, 10);  // dropped: it would otherwise keep silence on past 2 s
    // The clock now stands at 2.5 s, past the end of the first silence but well short of the 11.5
    // s that the second would have reached.
    w.seconds(1.f);
    EXPECT_FALSE(s.silence);
    // The flag is static and outlives this world, so it is cleared again below. That also means
    // the two calls after it are refused for their unknown ids and not because of the freeze.
    GlobalConditionC::freezePlayer = true;
    s.ApplyAbnormalStat(0, 5);
    s.ApplyAbnormalStat(4, 5);
    GlobalConditionC::freezePlayer = false;
    EXPECT_FALSE(s.poison || s.iced) << "nothing is inflicted while the world holds the player";
    s.ApplyAbnormalStat(9, 2);
    s.ApplyAbnormalStat(-1, 2);
    EXPECT_FALSE(s.poison || s.silence || s.stun || s.web || s.iced);
}

TEST(StatusAbnormal, StunAndWebFreezeAndPlayTheirClipOnTheTopLayer) {
    // The ids 2 and 3 stand for stun and web. They take the same path and differ in the flag they
    // set and the clip they play.
    for (int statId : {2, 3}) {
        TestWorld w;
        StatusC& s = creature(w);
        GameObject& model = w.make<LegacyAnimation>("Model");
        auto& anim = *model.getComponent<LegacyAnimation>();
        // With automatic play off, a playing clip can only have been started by the state.
        anim.playAutomatically = false;
        anim.clips = {{"Stunned", 1, true, 1, 0}, {"Webbed", 1, true, 1, 0}};
        s.mainModel = &model;
        s.stunAnimation = "Stunned";
        s.webbedUpAnimation = "Webbed";
        const std::string clip = statId == 2 ? "Stunned" : "Webbed";
        s.ApplyAbnormalStat(statId, 1.f);
        EXPECT_TRUE(statId == 2 ? s.stun : s.web);
        EXPECT_TRUE(s.freeze);
        EXPECT_TRUE(anim.isPlaying(clip));
        EXPECT_EQ(anim.layer(clip), 25);
        w.seconds(1.1f);
        EXPECT_FALSE(s.freeze);
        EXPECT_FALSE(s.stun || s.web);
        EXPECT_FALSE(anim.isPlaying(clip));
    }
}

TEST(StatusAbnormal, IcedTicksOnlyWithAPopupAndHoldsHealthAtOne) {
    TestWorld w;
    // Without a pop-up the creature is still iced and frozen, but its health is untouched, and
    // both flags are cleared when the time is up.
    StatusC& plain = creature(w, "A", 100);
    plain.ApplyAbnormalStat(4, 3);
    EXPECT_TRUE(plain.iced);
    EXPECT_TRUE(plain.freeze);
    w.seconds(2.5f);
    EXPECT_EQ(plain.health, 100);
    EXPECT_FALSE(plain.iced);
    EXPECT_FALSE(plain.freeze);

    StatusC& hurt = creature(w, "B", 100);
    hurt.Popup = {"Popup"};
    // At 100 percent the element leaves the tick's size as it is, so the loss can be compared with
    // the plain range of 5 to 9.
    hurt.elementEffective[2].effective = 100;
    hurt.ApplyAbnormalStat(4, 2);
    // Had this call been accepted, the state would last far beyond the second tick, after which it
    // is checked to be over.
    hurt.ApplyAbnormalStat(4, 50);  // dropped while iced
    w.seconds(0.85f);
    const int afterOne = 100 - hurt.health;
    EXPECT_GE(afterOne, 5);
    EXPECT_LE(afterOne, 9);
    EXPECT_EQ(hurt.lastPopDamage(), std::to_string(afterOne));
    // Any tick of 5 or more would take the 3 remaining points, so the 1 left shows the floor at
    // work.
    hurt.health = 3;
    w.seconds(0.8f);
    EXPECT_EQ(hurt.health, 1) << "an iced tick leaves at least 1 health";
    EXPECT_FALSE(hurt.iced);
    w.seconds(5);
    EXPECT_EQ(hurt.health, 1);
}

TEST(StatusBuff, SecondBuffIsDroppedAndTheFirstOnesEndClearsIt) {
    TestWorld w;
    StatusC& s = creature(w);
    s.atk = 10;
    s.ApplyBuff(3, 2, 5);
    EXPECT_TRUE(s.brave);
    EXPECT_EQ(s.addAtk, 15);
    w.seconds(1);
    s.ApplyBuff(3, 10, 50);
    EXPECT_EQ(s.buffAtk, 5);
    w.seconds(1.1f);
    EXPECT_FALSE(s.brave);
    EXPECT_EQ(s.buffAtk, 0);
    EXPECT_EQ(s.addAtk, 10);
    // The refused buff would have ended 11 s after the start. Waiting past that moment shows that
    // no late end takes another 50 off the attack.
    w.seconds(10);
    EXPECT_EQ(s.addAtk, 10);
}

// Pointers to members let a single loop check each id against its own flag and its own bonus
// field, both while the buff lasts and after it ends. The ids 0 and 5 lie just outside the range
// and must set nothing.
TEST(StatusBuff, EachBuffSetsItsOwnField) {
    struct Case {
        int statId;
        bool StatusC::*flag;
        int StatusC::*field;
    };
    const Case cases[] = {{1, &StatusC::barrier, &StatusC::buffDef},
                          {2, &StatusC::mbarrier, &StatusC::buffMdef},
                          {3, &StatusC::brave, &StatusC::buffAtk},
                          {4, &StatusC::faith, &StatusC::buffMatk}};
    for (const Case& c : cases) {
        TestWorld w;
        StatusC& s = creature(w);
        s.ApplyBuff(c.statId, 1, 20);
        EXPECT_TRUE(s.*c.flag) << c.statId;
        EXPECT_EQ(s.*c.field, 20) << c.statId;
        w.seconds(1.1f);
        EXPECT_FALSE(s.*c.flag) << c.statId;
        EXPECT_EQ(s.*c.field, 0) << c.statId;
    }
    TestWorld w;
    StatusC& s = creature(w);
    s.ApplyBuff(0, 1, 20);
    s.ApplyBuff(5, 1, 20);
    EXPECT_FALSE(s.barrier || s.mbarrier || s.brave || s.faith);
}

// ---------------------------------------------------------------- death and quest credit

StatusC& enemy(QuestWorld& w, const std::string& name) {
    GameObject& go = w.engine.createObject(name);
    // The tag has to be in place before the creature dies, since it is what leads a death to the
    // score and the quest credit.
    go.setTag("Enemy");
    auto& s = go.addComponent<StatusC>();
    s.maxHealth = 40;
    s.health = 40;
    return s;
}

// The quest is edited inside the start callback, before the game begins. Ten targets keep a single
// kill from completing it, so the tests can read the count while the quest is still running.
void fightQuest(QuestWorld& w, const std::string& target, LevelType type = LevelType::Fight) {
    w.prefs.setInt("Tutorial", 1);
    w.start(1, [&](QuestManager& q) {
        q.Quest[0].TargetName = target;
        q.Quest[0].QuestType = type;
        q.Quest[0].Targets = 10;
    });
    w.qm->StartGame();
}

TEST(StatusDeath, KillCreditByTargetName) {
    struct Case {
        const char* target;
        const char* enemy;
        LevelType type;
        bool counts;
    };
    // A kill counts when the enemy's name contains the target, so "Grey Wolf (3)" matches "Wolf".
    // The big cat targets accept Cougar, Jaguar and Leopard, but a wolf does not count even for
    // "Hunt BigCat". "Hunt" alone and "Kill them all" take any of the enemies tried here, and a
    // herding quest counts no kill.
    const Case cases[] = {
        {"Wolf", "Grey Wolf (3)", LevelType::Fight, true}, {"Wolf", "Bear", LevelType::Fight, false},
        {"BigCat", "Cougar 1", LevelType::Fight, true},    {"BigCats", "Jaguar", LevelType::Fight, true},
        {"BigCat", "Leopard", LevelType::Fight, true},     {"BigCat", "Wolf", LevelType::Fight, false},
        {"Hunt BigCat", "Wolf", LevelType::Fight, false},  {"Hunt", "Anything", LevelType::Fight, true},
        {"Kill them all", "Rat", LevelType::Fight, true},  {"Wolf", "Wolf", LevelType::Herding, false},
    };
    for (const Case& c : cases) {
        QuestWorld w;
        fightQuest(w, c.target, c.type);
        StatusC& s = enemy(w, c.enemy);
        s.OnDamage(100, 0);
        EXPECT_EQ(w.qm->TargetsAchieved, c.counts ? 1 : 0) << c.target << " / " << c.enemy;
        // The enemy is switched off whether or not its death counted for the quest.
        EXPECT_FALSE(s.enabled());
    }
}

// The enemy's parts are stopped and its tag removed within the damage call, before a frame runs,
// while the object itself stays for ten seconds. A magic hit is used, and the score is taken as a
// difference from its value before the hit.
TEST(StatusDeath, EnemyDeathScoresStopsItsPartsAndLeavesIfAnimated) {
    QuestWorld w;
    fightQuest(w, "Wolf");
    StatusC& s = enemy(w, "Wolf");
    GameObject& go = s.gameObject();
    auto& ai = go.addComponent<AIsetC>();
    ai.useMecanim = true;
    ai.followTarget = w.player;
    auto& box = go.addComponent<BoxCollider>();
    auto& motor = go.addComponent<CharacterMotorC>();
    const int before = w.qm->currentScore;
    s.OnMagicDamage(100, 0);
    const int gained = w.qm->currentScore - before;
    EXPECT_GE(gained, 75);
    EXPECT_LE(gained, 149);
    EXPECT_EQ(w.qm->TargetsAchieved, 1);
    EXPECT_FALSE(ai.enabled());
    EXPECT_FALSE(ai.followTarget);
    EXPECT_FALSE(box.enabled());
    EXPECT_FALSE(motor.enabled());
    EXPECT_EQ(go.tag(), "Untagged");
    Ref<GameObject> ref = &go;
    w.seconds(9.5f);
    EXPECT_TRUE(ref);
    w.seconds(1.f);
    EXPECT_FALSE(ref) << "an animated enemy is removed 10 s after death";
}

TEST(StatusDeath, ScoreSpansTheWholeRange) {
    QuestWorld w;
    fightQuest(w, "Wolf");
    // Both start outside the possible range on the far side, so the first score replaces them.
    // With 75 possible scores, 400 deaths give about five for each on average, enough to expect
    // both ends. The enemies are not the quest's target, so no kill credit builds up.
    int low = 1000, high = 0;
    for (int i = 0; i < 400; ++i) {
        const int before = w.qm->currentScore;
        enemy(w, "Bear").Death();
        const int g = w.qm->currentScore - before;
        low = std::min(low, g);
        high = std::max(high, g);
    }
    EXPECT_EQ(low, 75);
    EXPECT_EQ(high, 149);
}

// The daily mission asks for enemies beaten, whatever the replayed quest names as its target.
TEST(StatusDeath, EveryEnemyCountsInTheDailyMission) {
    QuestWorld w;
    fightQuest(w, "Bear");
    // The quest asks for bears and a wolf is killed, so the credit can only come from this flag.
    w.qm->isInDailyMission = true;
    enemy(w, "Wolf").OnDamage(100, 0);
    EXPECT_EQ(w.qm->TargetsAchieved, 1);
}

TEST(StatusDeath, PlayerDeathOffersTheReviveUnlessTheQuestIsDone) {
    // In both passes the pause button is disabled, the cursor is freed and the health display is
    // emptied. Only an unfinished quest brings up the revive panel and stops time by setting its
    // scale to 0.
    for (bool completed : {false, true}) {
        QuestWorld w;
        fightQuest(w, "Wolf");
        w.qm->isCompleted = completed;
        Input input(w.engine);
        input.setCursorLock(true);
        StatusC& s = *w.player->getComponent<StatusC>();
        s.maxHealth = s.health = 10;
        auto& bars = w.player->addComponent<HealthBarCanvasC>();
        bars.hpBar = w.make<Image>("HpBar").getComponent<Image>();
        bars.hpText = w.make<Text>("HpText").getComponent<Text>();
        bars.hpText->setText("10/10");
        s.OnDamage(50, 0);
        EXPECT_TRUE(s.dead);
        EXPECT_FALSE(w.qm->pauseBtn->interactable);
        EXPECT_FALSE(input.cursorLocked());
        EXPECT_FLOAT_EQ(bars.hpBar->fillAmount, 0.f);
        EXPECT_EQ(bars.hpText->text, "");
        EXPECT_EQ(w.shown("RevivePanel"), !completed);
        EXPECT_EQ(w.engine.time().timeScale, completed ? 1.f : 0.f);
        EXPECT_EQ(w.qm->currentScore, 0) << "a player's death earns nothing";
    }
}

TEST(StatusDeath, AnimatedAllyIsRetaggedAndRemovedAfterFiveSeconds) {
    TestWorld w;
    StatusC& s = creature(w, "Clan", 10);
    GameObject& go = s.gameObject();
    // An ally's death clears its tag and stops its parts, but the object leaves after five seconds
    // instead of an enemy's ten. The hit is physical, so the component itself stays enabled.
    go.setTag("Ally");
    auto& ai = go.addComponent<AIfriendC>();
    ai.useMecanim = true;
    auto& box = go.addComponent<BoxCollider>();
    s.OnDamage(50, 0);
    EXPECT_FALSE(ai.enabled());
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(go.tag(), "Untagged") << "and therefore not treated as an enemy";
    EXPECT_TRUE(s.enabled()) << "the enemy steps did not run";
    Ref<GameObject> ref = &go;
    w.seconds(4.9f);
    EXPECT_TRUE(ref);
    w.seconds(0.2f);
    EXPECT_FALSE(ref);
}

// Counts how often the message arrives, so that a second delivery would be noticed as well as a
// missing one.
class DeathListener : public Component {
  public:
    int heard = 0;
    void Howl() { ++heard; }
};
// The method is found by its registered name, so registration must come before any test sends it.
// Initialising a constant at namespace scope runs it once, before the tests start.
const bool listenerRegistered = registerComponent<DeathListener>(
    "StatusTestDeathListener", [](TypeBuilder<DeathListener>& t) { t.op("Howl", &DeathListener::Howl); });

TEST(StatusDeath, SendsItsMessageToItsOwnObject) {
    TestWorld w;
    StatusC& s = creature(w, "Pet", 5);
    auto& l = s.gameObject().addComponent<DeathListener>();
    s.sendMsgWhenDead = "Howl";
    s.OnDamage(10, 0);
    EXPECT_EQ(l.heard, 1);
    StatusC& silent = creature(w, "Other", 5);
    silent.sendMsgWhenDead = "Howl";
    silent.OnDamage(10, 0);  // no receiver: nothing happens
    EXPECT_TRUE(silent.dead);
}

TEST(StatusExperience, FullExperienceLevelsTheDogUpAndSavesTheKeys) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(1);
    w.qm->StartGame();
    auto& bars = *w.make<PlayerStatus>("Bars").getComponent<PlayerStatus>();
    w.make<GamePlay>("GamePlay");
    // One frame lets the bars and the game object start before the eat value is taken as the
    // baseline for the growth checked at the end.
    w.frames(1);
    const int eat = bars.EatStatus;
    StatusC& s = creature(w, "Dog", 75);
    s.gameObject().setTag("Player");
    s.maxExp = 50;
    s.maxMana = 50;
    s.mana = 10;
    auto& hud = s.gameObject().addComponent<HealthBarCanvasC>();
    hud.expText = w.make<Text>("ExpText").getComponent<Text>();
    w.frames(1);
    s.gainEXP(49);
    EXPECT_EQ(s.level, 1) << "one short of the level";
    EXPECT_EQ(hud.expText->text, "49/50") << "the display refreshes at once";

    // Health is lowered first so that the refill to the new maximum shows. The gain makes 49 + 31
    // = 80, and 50 of it pays for the level, which leaves 30. Maximum health goes from 75 to 82
    // and maximum mana from 50 to 53.
    s.health = 3;
    s.gainEXP(31);
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.exp, 30) << "the rest carries into the new level";
    EXPECT_GE(s.maxExp, 65);
    EXPECT_LE(s.maxExp, 79);
    EXPECT_EQ(hud.expText->text, "30/" + std::to_string(s.maxExp));
    EXPECT_EQ(s.maxHealth, 82);
    EXPECT_EQ(s.maxMana, 53);
    EXPECT_EQ(s.health, 82);
    EXPECT_FLOAT_EQ(s.mana, 53.f);
    EXPECT_EQ(w.prefs.getInt("Level"), 2);
    EXPECT_EQ(w.prefs.getInt("HP"), 82);
    EXPECT_EQ(w.prefs.getInt("MP"), 53);
    EXPECT_EQ(w.prefs.getInt("Exp"), 30);
    EXPECT_EQ(w.prefs.getInt("MaxExp"), s.maxExp);
    EXPECT_EQ(bars.EatStatus, eat + PlayerStatus::kUpgradeStep) << "the bars grow with the level";
    EXPECT_TRUE(w.qm->inLevelUp) << "the level-up presentation started";
}

// The wolf lacks the Player tag, so its 80 points stay above the limit of 50 and are neither spent
// nor cut.
TEST(StatusExperience, OnlyTheDogLevelsUp) {
    QuestWorld w;
    w.start(1);
    StatusC& wolf = creature(w, "Wolf", 40);
    wolf.maxExp = 50;
    wolf.gainEXP(80);
    EXPECT_EQ(wolf.level, 1);
    EXPECT_EQ(wolf.exp, 80);
}

// Templates on disk, for the bodies, effects and pop-ups a creature creates.
class StatusTemplates : public ::testing::Test {
  protected:
    // The three templates are turned by 90 degrees and the creature by 30, so a test can tell
    // whose rotation a created object took. Each stream is a temporary that closes at the end of
    // its statement, so the files are complete before a test reads them.
    StatusTemplates() : content(root()), loader(world.engine, content), scenes(world.engine, loader) {
        for (const char* name : {"Body", "Venom", "Popup"})
            std::ofstream(content.root() / "templates" / (std::string(name) + ".json"))
                << R"({"template": ")" << name << R"(", "object": {"name": ")" << name
                << R"(", "rotation": [0, 90, 0]}})";
    }
    // Runs while the content member is being initialised. The folders are created here because
    // opening a file for writing does not create missing directories.
    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    StatusC& placed(const std::string& name, int health) {
        StatusC& s = creature(world, name, health);
        s.transform().setLocalPosition({3, 0, 4});
        s.transform().setEulerAngles({0, 30, 0});
        return s;
    }

    // The order of these four matters, since members are initialised as declared: the content root
    // lies in the world's data directory, the loader takes the world's engine and the content, and
    // the scene manager takes the loader.
    TestWorld world;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
};

TEST_F(StatusTemplates, ExperienceGainedShowsAGreenPopUp) {
    std::ofstream(content.root() / "templates" / "Gain.json")
        << R"({"template": "Gain", "object": {"name": "Gain", "components": [{"type": "DamagePopupC"}]}})";
    // The pop-up's template comes from this object, so it must exist before experience is gained.
    // No frame runs afterwards, so the pop-up has to be created within the call.
    world.make<GamePlay>("GamePlay").getComponent<GamePlay>()->PopUpsPrefab = {"Gain"};
    StatusC& s = placed("Dog", 50);
    s.gainEXP(25);
    GameObject* pop = world.engine.find("Gain");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->transform().position(), (Vec3{3, 0, 4}));
    EXPECT_EQ(pop->getComponent<DamagePopupC>()->damage, "25");
    EXPECT_EQ(pop->getComponent<DamagePopupC>()->fontStyle.textColor, (Vec3{0, 1, 0}));
}

TEST_F(StatusTemplates, DeathBodyTakesTheCreaturesPlaceAtOnce) {
    StatusC& s = placed("Wolf", 10);
    s.deathBody = {"Body"};
    // The creature is destroyed inside the damage call, so its reference must not be used
    // afterwards. The text of the hit is still returned, and no frame passes before the body is
    // looked up.
    Ref<GameObject> wolf = &s.gameObject();
    EXPECT_EQ(s.OnDamage(50, 0), "50");
    EXPECT_FALSE(wolf);
    GameObject* body = world.engine.find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform().position(), (Vec3{3, 0, 4}));
}

// With a body set, a tick of 5 or more destroys the creature in the middle of its own iced state,
// so the rest of that tick and the ticks still due must not touch it. The wait of three seconds
// runs past the point where they would have come.
TEST_F(StatusTemplates, IcedTickThatKillsACreatureWithABodyEndsSafely) {
    StatusC& s = placed("Wolf", 5);
    s.deathBody = {"Body"};
    s.Popup = {"Popup"};
    s.ApplyAbnormalStat(4, 3);
    Ref<GameObject> wolf = &s.gameObject();
    world.seconds(3);
    EXPECT_FALSE(wolf);
    EXPECT_NE(world.engine.find("Body"), nullptr);
    GameObject* pop = world.engine.find("Popup");
    ASSERT_NE(pop, nullptr);
    EXPECT_NEAR(pop->transform().eulerAngles().y, 30.f, 0.01f) << "a pop-up faces as the creature does";
}

TEST_F(StatusTemplates, PoisonEffectRidesOnTheCreatureForEachTick) {
    StatusC& s = placed("Dog", 100);
    s.poisonEffect = {"Venom"};
    // Two seconds give two ticks, and the first effect appears within the call. By 0.75 s it has
    // been replaced by the second, and by 1.5 s both are gone and the poison is over.
    s.ApplyAbnormalStat(0, 2);
    GameObject* first = world.engine.find("Dog/Venom");
    ASSERT_NE(first, nullptr) << "parented to the creature";
    EXPECT_NEAR(first->transform().eulerAngles().y, 90.f, 0.01f) << "poison keeps its template's rotation";
    EXPECT_EQ(first->transform().position(), (Vec3{3, 0, 4}));
    Ref<GameObject> tick = first;
    world.seconds(0.75f);
    EXPECT_FALSE(tick) << "each tick's effect goes with the tick";
    EXPECT_NE(world.engine.find("Dog/Venom"), nullptr);
    world.seconds(0.75f);
    EXPECT_EQ(world.engine.find("Dog/Venom"), nullptr);
    EXPECT_FALSE(s.poison);
}

}  // namespace
}  // namespace pb::game
