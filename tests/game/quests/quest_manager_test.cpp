/*
 * Takes a QuestManager from start-up to leaving the scene: choosing the quest and the dog, the
 * briefing, placing animals, paying for success or failure, and saving progress. Saved values go
 * into prefs before start(), which builds a table of the given number of quests, lets a callback
 * change it and puts the scene live. StartGame then confirms the briefing, and a quest is ended by
 * setting TargetsAchieved and calling CheckQuestProgress. The end is a timed sequence, so its
 * panels and coins are checked only after the engine has run for a few seconds. Stored levels
 * count from 1, while currentQuest is an index from 0.
 */
#include <gtest/gtest.h>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/mechanics/herding_animal.h"
#include "game/menus/level_manger.h"
#include "game/quests/saved_keys.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/sdk/sky_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "quest_world.h"

namespace pb::game {
namespace {

using test::QuestWorld;

// Plays the loaded quest to its end: start, reach the targets, let the end sequence run.
void winQuest(QuestWorld& w) {
    w.qm->StartGame();
    // The count is set directly instead of being earned by finds or kills, and CheckQuestProgress
    // has to be called afterwards for it to be noticed.
    w.qm->TargetsAchieved = w.qm->Quest[static_cast<size_t>(w.qm->currentQuest)].Targets;
    w.qm->CheckQuestProgress();
    // The end sequence takes 3.5 seconds, so 4 carries it through to the last panel and the
    // payment.
    w.seconds(4.f);
}

// Nothing is stored here, so start-up must mark the first run and save the opening sky time
// itself.
TEST(QuestManagerStartUp, FreshInstallPlaysFirstQuestAfterTheTutorial) {
    QuestWorld w;
    auto* sky = &w.object("Sky").addComponent<SkyController>();
    // The sky is connected inside the callback because start-up already uses it.
    w.start(3, [&](QuestManager& q) { q.DayNightTime = sky; });
    EXPECT_EQ(w.prefs.getInt("IsFirstTimeGame"), 1);
    EXPECT_FLOAT_EQ(w.prefs.getFloat("DayNightTime"), 0.28f);
    EXPECT_EQ(w.qm->currentQuest, 0);
    EXPECT_TRUE(w.shown("TutorialPnl")) << "the village's first quest waits for the tutorial";
    EXPECT_FALSE(w.shown("InstructionPanel"));
    EXPECT_EQ(w.log().events().back(), "tutorial panel shown");
}

TEST(QuestManagerStartUp, CityAndDoneTutorialShowTheBriefing) {
    // Either condition alone leads to the briefing: the city skips the tutorial even though it was
    // never done, and elsewhere a finished tutorial is needed.
    for (bool city : {true, false}) {
        QuestWorld w;
        if (city)
            w.scenes.active = "CityMode";
        else
            w.prefs.setInt("Tutorial", 1);
        w.start(3);
        EXPECT_TRUE(w.shown("InstructionPanel")) << city;
        EXPECT_FALSE(w.shown("TutorialPnl"));
        EXPECT_EQ(w.qm->InstructionalDiscription->text, "Objective 0");
        EXPECT_TRUE(w.shown("Player"));
        EXPECT_EQ(w.player->tag(), "Untagged") << "the briefing takes the dog out of play";
        EXPECT_TRUE(w.qm->OtherCam->activeSelf());
        EXPECT_FALSE(w.qm->MainCam->activeSelf());
        EXPECT_FALSE(w.qm->pauseBtn->interactable);
    }
}

TEST(QuestManagerStartUp, SecondStartRestoresSavedSkyTime) {
    QuestWorld w;
    // Marks the install as already started; otherwise start-up would store its first-run sky time
    // of 0.28 over the saved 0.61.
    w.prefs.setInt("IsFirstTimeGame", 1);
    w.prefs.setFloat("DayNightTime", 0.61f);
    auto* sky = &w.object("Sky").addComponent<SkyController>();
    w.start(1, [&](QuestManager& q) { q.DayNightTime = sky; });
    EXPECT_NEAR(sky->skyTime, 0.61f, 0.01f);
}

// ForTestQuest counts from 1, so 5 selects index 4. Test mode also writes to the saved values: the
// level becomes 3 and the 40 experience points are cleared.
TEST(QuestManagerStartUp, TestModeOverridesSavedProgress) {
    QuestWorld w;
    w.prefs.setInt("Exp", 40);
    w.start(6, [](QuestManager& q) {
        q.Test = true;
        q.ForTestQuest = 5;
        q.ForTestLevel = 3;
    });
    EXPECT_EQ(w.qm->currentQuest, 4);
    // The fallback of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(w.prefs.getInt("Exp", -1), 0);
    EXPECT_EQ(w.prefs.getInt("Level"), 3);
    EXPECT_EQ(w.qm->PlayerLevel, 3);
}

TEST(QuestManagerStartUp, LevelPastTheTableShowsTheChainEnd) {
    QuestWorld w;
    // Level 9 lies past a table of 3 quests, so there is no quest to load and indexing the table
    // with it would run out of bounds.
    w.prefs.setInt("CurrentLevel", 9);
    w.start(3);
    EXPECT_TRUE(w.qm->GameEnd);
    EXPECT_TRUE(w.shown("QuestEndPanel"));
    EXPECT_FALSE(w.shown("InstructionPanel"));
    EXPECT_EQ(w.prefs.getInt("CurrentLevel"), 9) << "the stored value is left as it is";
    // With the chain at its end, confirming and checking progress must neither reach into the
    // table nor pay any coins.
    w.qm->StartGame();  // a stray confirm does nothing harmful
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    EXPECT_EQ(w.wallet.getFunds("coins"), 0);
}

TEST(QuestManagerStartUp, OwnedActiveDogIsPlayedWithItsSavedLook) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.prefs.setInt("IsCharacterPurchased0", 1);
    w.prefs.setInt("IsCharacterPurchased1", 1);
    // Both dogs are owned and dog 1 is active, so the choice must come from this key and not from
    // the first owned dog.
    w.prefs.setInt("ActivePlayer", 1);
    w.prefs.setInt("TotalCategories", 2);
    // For dog 1, category 0 (hats) wears item 2 and category 1 (skins) wears item 0. The next
    // colour key picks entry 1 of that hat's textures, which is blue.
    w.prefs.setInt(keys::ItemId(1, 0), 2);
    w.prefs.setInt(keys::ItemId(1, 1), 0);
    w.prefs.setInt(keys::HairColor(1, 2), 1);
    std::vector<GameObject*> hats;
    Material* fur = nullptr;
    Material* body = nullptr;
    // Both dogs get the same outfit, but pointers are kept for dog 1 only, the one whose look is
    // checked.
    w.start(2, [&](QuestManager& q) {
        for (int c = 0; c < 2; ++c) {
            Characters ch;
            ch.Character = &w.object("Dog" + std::to_string(c));
            ch.Character->addComponent<StatusC>();
            ch.Arrow = &w.object("Arrow" + std::to_string(c), ch.Character.get());
            Categories hatsCat{"Hats", {}, {}};
            for (int j = 0; j < 3; ++j) {
                Items item;
                item.Object = &w.object("Hat" + std::to_string(j), ch.Character.get());
                if (c == 1) hats.push_back(item.Object.get());
                // Only the third hat can be coloured, and it carries its own material and two
                // textures.
                if (j == 2) {
                    item.is_colorizeable = true;
                    item.Texturize_Material =
                        &w.object("HatCloth", ch.Character.get()).addComponent<Material>();
                    item.Colorize_Texture = {"red", "blue"};
                    if (c == 1) fur = item.Texturize_Material.get();
                }
                hatsCat.Item.push_back(item);
            }
            Categories skins{"Skins", {}, {}};
            Items skin;
            // An item of this type changes the texture of existing materials instead of showing an
            // object of its own.
            skin.Type = Customize_Type::Texture;
            skin.Texture_Change_object = {&w.object("Body", ch.Character.get()).addComponent<Material>()};
            if (c == 1) body = skin.Texture_Change_object[0].get();
            skin.texture = {"spotted"};
            skins.Item.push_back(skin);
            ch.Category = {hatsCat, skins};
            q.Character.push_back(ch);
        }
    });
    EXPECT_TRUE(w.qm->character);
    // The chosen dog also replaces the world's default Player, so later code must go through
    // qm->Player.
    EXPECT_EQ(w.qm->character_index, 1);
    EXPECT_EQ(w.qm->Player->name(), "Dog1");
    EXPECT_FALSE(w.qm->Character[0].Character->activeSelf());
    EXPECT_TRUE(w.qm->Player->activeSelf());
    EXPECT_FALSE(hats[0]->activeSelf());
    EXPECT_FALSE(hats[1]->activeSelf());
    // Exactly one hat of the category is shown: the saved item, with the other two switched off.
    EXPECT_TRUE(hats[2]->activeSelf());
    EXPECT_EQ(fur->mainTexture, "blue");
    EXPECT_EQ(body->mainTexture, "spotted");
    EXPECT_EQ(w.qm->Setarrow()->name(), "Arrow1");
}

TEST(QuestManagerPlay, StartGamePlacesAnimalsAndBringsThePlayerIn) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    // Stored level 2 means Quest[1], the entry that the callback turns into a herding quest.
    w.prefs.setInt("CurrentLevel", 2);
    GameObject *sheep = nullptr, *wolf = nullptr, *pen = nullptr;
    w.start(3, [&](QuestManager& q) {
        QuestReqs& herd = q.Quest[1];
        herd.QuestType = LevelType::Herding;
        GameObject* root = herd.Quest.get();
        sheep = &w.object("Sheep", root, false);
        sheep->addComponent<HerdingAnimal>();
        w.object("Marker", sheep, false).addComponent<MinimapMarker>();
        wolf = &w.object("Wolf", root, false);
        wolf->addComponent<AIsetC>();
        w.object("Marker", wolf).addComponent<MinimapMarker>();
        pen = &w.object("Pen", root);
        herd.TargetPosition = pen;
        // Sheep is listed twice and must yield two copies, while the wolf is not a herding animal
        // and is placed as itself. Entries pair up with AnimalPositions by index, so the wolf
        // takes the third spot, at x = 20.
        herd.AnimalsInLevel = {sheep, sheep, wolf};
        for (int i = 0; i < 3; ++i) {
            GameObject& at = w.object("Spot" + std::to_string(i), root);
            at.transform().setLocalPosition({10.f * float(i), 0, 0});
            herd.AnimalPositions.push_back(&at);
        }
    });
    w.qm->StartGame();
    // The copies have no pointer in the test, so they are found by their tag and then by the
    // suffix their name was given.
    auto herdable = w.engine.findGameObjectsWithTag("Untagged");
    int copies = 0;
    for (GameObject* o : herdable)
        if (o->name() == "Sheep_Herdable") {
            ++copies;
            // The copy must carry the quest's target, since the original sheep never had one set.
            EXPECT_EQ(o->getComponent<HerdingAnimal>()->TargetPoint.get(), pen);
            EXPECT_TRUE(o->transform().find("Marker")->gameObject().activeSelf());
        }
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(sheep->activeSelf()) << "herding animals are copied, the original stays hidden";
    EXPECT_TRUE(wolf->activeSelf());
    EXPECT_EQ(wolf->transform().position(), (Vec3{20, 0, 0}));
    // The wolf's marker started visible and the sheep's hidden; placing them turns both around, so
    // the minimap points at the animals to be herded.
    EXPECT_FALSE(wolf->transform().find("Marker")->gameObject().activeSelf());
    EXPECT_TRUE(w.shown("TargetPnl"));
    // Reads as achieved and needed: none so far out of 2.
    EXPECT_EQ(w.qm->TargetText->text, "0 - 2");
    EXPECT_EQ(w.qm->TargetPnl->transform().child(0)->gameObject().getComponent<Text>()->text, "Things");
    EXPECT_EQ(w.player->tag(), "Player");
    EXPECT_TRUE(w.qm->MainCam->activeSelf());
    EXPECT_TRUE(w.qm->pauseBtn->interactable);
    EXPECT_TRUE(w.qm->OkPressed);
}

// The companions are treated differently: the clan member and the pet are hidden, the kid is only
// frozen, and the pet is both.
TEST(QuestManagerPlay, TakingThePlayerOutHidesCompanionsAndBringsThemBack) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    GameObject *clan = nullptr, *pet = nullptr, *kid = nullptr, *enemy = nullptr;
    w.start(1, [&](QuestManager& q) {
        clan = &w.object("Clan");
        clan->addComponent<AIfriendC>();
        pet = &w.object("Pet");
        pet->addComponent<AIfriendC>();
        kid = &w.object("Kid");
        kid->addComponent<FollowPlayer>();
        enemy = &w.object("Wolf");
        enemy->setTag("Enemy");
        q.companions = {clan};
        q.Pet = pet;
        q.Kid = kid;
    });
    // Start-up already took the player out of play once.
    EXPECT_FALSE(clan->activeSelf());
    EXPECT_FALSE(pet->activeSelf());
    EXPECT_TRUE(pet->getComponent<AIfriendC>()->freeze);
    EXPECT_TRUE(kid->getComponent<FollowPlayer>()->freeze);
    // Going back into play must undo every one of these changes, or a companion would stay frozen
    // or invisible.
    w.qm->TagPlayer(true);
    EXPECT_TRUE(clan->activeSelf());
    EXPECT_TRUE(pet->activeSelf());
    EXPECT_FALSE(pet->getComponent<AIfriendC>()->freeze);
    EXPECT_FALSE(kid->getComponent<FollowPlayer>()->freeze);
    // The wolf gets its AI and its target only now, so the cleared followTarget can come from
    // nothing but the call below.
    enemy->addComponent<AIsetC>().followTarget = w.player;
    w.qm->TagPlayer(false);
    EXPECT_FALSE(enemy->getComponent<AIsetC>()->followTarget);
    EXPECT_EQ(w.player->tag(), "Untagged");
}

// Index 3 of 20 is an ordinary quest and adds a random bonus of 100 to 299. Index 19 is the last
// one and pays a flat 1000, showing the chain end in place of the success panel.
TEST(QuestManagerEnd, CompletingPaysScoreWithBonusOrChainEnd) {
    struct Case {
        int quest;  // 0-based index in a table of 20
        bool chainEnd;
    } cases[] = {{3, false}, {19, true}};
    for (const auto& c : cases) {
        QuestWorld w(static_cast<uint64_t>(c.quest) + 11);
        w.prefs.setInt("Tutorial", 1);
        // The stored level counts from 1, so index 3 is saved as 4.
        w.prefs.setInt("CurrentLevel", c.quest + 1);
        w.start(20);
        // Starting from zero makes the final score equal to the bonus alone.
        w.qm->currentScore = 0;
        winQuest(w);
        int score = w.qm->currentScore;
        if (c.chainEnd) {
            EXPECT_EQ(score, 1000);
            EXPECT_TRUE(w.shown("QuestEndPanel"));
            EXPECT_FALSE(w.shown("SuccessPanel"));
            EXPECT_TRUE(w.qm->GameEnd);
            // The chain end leaves the progress key unwritten, while an ordinary win stores the
            // index of the quest just played.
            EXPECT_FALSE(w.prefs.hasKey("CurrentQuest"));
        } else {
            EXPECT_GE(score, 100);
            EXPECT_LE(score, 299);
            EXPECT_TRUE(w.shown("SuccessPanel"));
            EXPECT_EQ(w.prefs.getInt("CurrentQuest", -1), 3);
        }
        EXPECT_EQ(w.wallet.getFunds("coins"), score) << "the whole score is paid into coins";
        EXPECT_EQ(w.qm->scoreOnSuccess->text, std::to_string(score));
    }
}

// The sequence waits 0.5 and then 3 seconds of play time. After the pause 3.3 seconds are still
// too few, and 0.3 more pass the total of 3.5.
TEST(QuestManagerEnd, EndSequenceTakesHalfASecondAndThreeMoreAndStopsWhilePaused) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(3);
    w.qm->StartGame();
    w.qm->TargetsAchieved = 2;
    w.qm->CheckQuestProgress();
    EXPECT_FALSE(w.shown("GameBtns"));
    EXPECT_TRUE(w.qm->isCompleted);
    w.qm->Pause();
    w.seconds(10.f);
    EXPECT_FALSE(w.shown("SuccessPanel")) << "no timed step advances at time scale 0";
    w.qm->Resume();
    w.seconds(3.3f);
    EXPECT_FALSE(w.shown("SuccessPanel"));
    // The quest's own objects go before the panel comes, so they are already hidden during the
    // second wait.
    EXPECT_FALSE(w.qm->Quest[0].Quest->activeSelf());
    w.seconds(0.3f);
    EXPECT_TRUE(w.shown("SuccessPanel"));
}

TEST(QuestManagerEnd, SecondCompletionOnlyHidesButtons) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(3);
    winQuest(w);
    int64_t coins = w.wallet.getFunds("coins");
    // Shown again by hand, so that the second check has something to hide. The unchanged coins
    // prove that the end sequence did not run twice.
    w.qm->GameBtns->setActive(true);
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    EXPECT_FALSE(w.shown("GameBtns"));
    EXPECT_EQ(w.wallet.getFunds("coins"), coins);
}

TEST(QuestManagerEnd, DailyMissionPaysWithoutBonusAndSavesNothing) {
    QuestWorld w;
    w.prefs.setInt("DM_Progress", 1);
    // The mission index also chooses the quest replayed underneath, so currentQuest becomes 2.
    w.prefs.setInt("Current_DM", 2);
    w.start(6, [](QuestManager& q) {
        q.DailyMissions.resize(3);
        // The mission needs 4, more than the 2 targets of the quest it runs on, which lets the
        // test tell the two goals apart.
        q.DailyMissions[2].EnemyKillInLevel = 4;
        q.DailyMissions[2].MissionReward = 60;
        q.DailyMissions[2].Objective = "Beat four enemies before dusk.";
    });
    EXPECT_TRUE(w.qm->isInDailyMission);
    EXPECT_EQ(w.qm->currentQuest, 2);
    EXPECT_EQ(w.qm->InstructionalDiscription->text, "Beat four enemies before dusk.");
    w.qm->StartGame();
    // 40 points and the reward of 60 make exactly 100; a random bonus on top would break the
    // match.
    w.qm->currentScore = 40;
    w.qm->TargetsAchieved = w.qm->Quest[2].Targets;
    w.qm->CheckQuestProgress();
    EXPECT_FALSE(w.qm->isCompleted) << "the quest's own targets do not end the mission";
    w.qm->TargetsAchieved = 4;
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    EXPECT_TRUE(w.shown("SuccessPanel"));
    EXPECT_EQ(w.qm->scoreOnSuccess->text, "100") << "the score and the mission's reward, no random bonus";
    EXPECT_EQ(w.wallet.getFunds("coins"), 100);
    EXPECT_FALSE(w.prefs.hasKey("CurrentQuest"));
    EXPECT_EQ(w.prefs.getInt("DM_Progress"), 2) << "one mission a day";
    EXPECT_EQ(w.prefs.getInt("Current_DM"), 3) << "tomorrow brings the next mission";
    w.qm->NextQuest();
    EXPECT_EQ(w.scenes.requests.back(), "LevelSelection");
    // A level that differs from the start, so saveData would leave a visible key if it stored the
    // dog's statistics during a mission.
    w.player->getComponent<StatusC>()->level = 7;
    w.qm->saveData();
    EXPECT_FALSE(w.prefs.hasKey("Level"));
}

// A mission's own content comes and goes with it; the replayed quest's root stays hidden, and a
// numbered quest never shows a mission's content.
TEST(QuestManagerEnd, DailyMissionShowsItsOwnContentUntilItsEnd) {
    for (bool daily : {true, false}) {
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        w.prefs.setInt("DM_Progress", daily ? 1 : 0);
        // Set in both runs, together with level 2 below, so each lands on Quest[1] and only
        // DM_Progress decides whether it is a mission.
        w.prefs.setInt("Current_DM", 1);
        w.prefs.setInt("CurrentLevel", 2);
        GameObject* content = nullptr;
        w.start(3, [&](QuestManager& q) {
            content = &w.object("MissionContent", nullptr, false);
            q.DailyMissions.resize(2);
            q.DailyMissions[1].Mission = content;
        });
        w.qm->StartGame();
        EXPECT_EQ(content->activeSelf(), daily) << daily;
        EXPECT_EQ(w.qm->Quest[1].Quest->activeSelf(), !daily) << daily;
        // The mission sets no kill count of its own here, and the quest's target count ends both
        // runs.
        w.qm->TargetsAchieved = w.qm->Quest[1].Targets;
        w.qm->CheckQuestProgress();
        w.seconds(4.f);
        EXPECT_TRUE(w.shown("SuccessPanel")) << daily;
        EXPECT_FALSE(content->activeSelf()) << daily;
    }
}

// QuestFail(true) first offers a revive and freezes time without paying. A second call while the
// offer is up turns into the real failure: time runs again and the score of 120 is paid.
TEST(QuestManagerEnd, FailurePaysScoreOnceAndReviveOfferComesFirst) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(3);
    w.qm->StartGame();
    w.qm->currentScore = 120;
    w.qm->QuestFail(true);
    EXPECT_TRUE(w.shown("RevivePanel"));
    EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.f);
    EXPECT_EQ(w.wallet.getFunds("coins"), 0);
    w.qm->QuestFail(true);  // a second failure while the offer is up ends the attempt
    EXPECT_FALSE(w.shown("RevivePanel"));
    EXPECT_TRUE(w.shown("FailurePanel"));
    EXPECT_TRUE(w.qm->Failed);
    EXPECT_FLOAT_EQ(w.engine.time().timeScale, 1.f);
    EXPECT_EQ(w.qm->scoreOnFail->text, "120");
    EXPECT_EQ(w.wallet.getFunds("coins"), 120);
    // A further failure reaches the same panel but must not pay again; without that guard the
    // coins would stand at 240.
    w.qm->QuestFail(false);
    EXPECT_EQ(w.wallet.getFunds("coins"), 120) << "one attempt pays its score once";
    // Enough targets for a win, but Failed has to block the completion, or one attempt would pay
    // for both outcomes.
    w.qm->TargetsAchieved = 2;
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    EXPECT_FALSE(w.shown("SuccessPanel")) << "a failed attempt is never completed";
}

// A lost race shows the failure panel and takes the dog out of play, yet it skips both the Failed
// flag and the payment of the 80 points.
TEST(QuestManagerEnd, RaceLostPaysNothing) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(2);
    w.qm->StartGame();
    w.qm->currentScore = 80;
    w.qm->RaceLost();
    EXPECT_TRUE(w.shown("FailurePanel"));
    EXPECT_FALSE(w.qm->Failed);
    EXPECT_EQ(w.wallet.getFunds("coins"), 0);
    EXPECT_EQ(w.player->tag(), "Untagged");
}

// Winning level 1 unlocks level 2 and gives level 1 its three stars, but this is recorded by
// NextQuest, not by the win itself.
TEST(QuestManagerLeave, NextQuestRecordsTheLevelAndOpensLevelSelection) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.prefs.setString("Mode", "Village");
    w.prefs.setInt("Complete", 1);
    GameObject& levels = w.engine.createDetached("Levels", nullptr, w.engine.activeSceneId());
    levels.addComponent<LevelManger>().villagelevels = 5;
    // The level list goes live before the quest scene, so it is in place when NextQuest records
    // the result.
    w.engine.goLive({&levels});
    w.start(3);
    winQuest(w);
    // Changed after the win, so the saved values must come from the dog at the moment of leaving.
    // HP is saved from maxHealth, not from the current health.
    w.player->getComponent<StatusC>()->level = 4;
    w.player->getComponent<StatusC>()->maxHealth = 95;
    w.qm->NextQuest();
    EXPECT_EQ(w.scenes.requests.back(), "LevelSelection");
    // Later lines follow this pointer, so the test stops here if the list is not the one made
    // above.
    ASSERT_EQ(LevelManger::ins, levels.getComponent<LevelManger>());
    EXPECT_TRUE(LevelManger::ins->unlocked(2));
    EXPECT_EQ(LevelManger::ins->starsOf(1), 3);
    EXPECT_EQ(LevelManger::ins->currentLevel, 2);
    EXPECT_EQ(w.prefs.getInt("Level"), 4);
    EXPECT_EQ(w.prefs.getInt("HP"), 95);
    EXPECT_FALSE(w.shown("SuccessPanel"));
    w.qm->RetryQuest();
    EXPECT_EQ(w.scenes.requests.back(), "reload GamePlay");
    w.qm->GotoHome();
    EXPECT_EQ(w.scenes.requests.back(), "MainMenu");
    w.qm->ResetGame();
    // The win had already stored 0 for the first quest, and a reset must leave 0 there too; the
    // fallback of -1 would reveal a missing key.
    EXPECT_EQ(w.prefs.getInt("CurrentQuest", -1), 0);
    (void)levels;
}

TEST(QuestManagerLeave, PauseAndPanelAnimationWaits) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(2);
    w.qm->StartGame();
    w.qm->Pause();
    EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.f);
    EXPECT_FALSE(w.qm->pauseBtn->interactable);
    w.qm->resumeBtn->interactable = false;
    // Sequences stand still at time scale 0, so the wait could never end without this. When it is
    // over, waitForAnimation itself sets the scale back to 0 and enables the resume button.
    w.engine.time().timeScale = 1;  // a panel animation plays before the pause takes hold
    w.qm->startSequence(w.qm->waitForAnimation(0.5f));
    w.seconds(0.6f);
    EXPECT_TRUE(w.qm->resumeBtn->interactable);
    EXPECT_FLOAT_EQ(w.engine.time().timeScale, 0.f);
    w.qm->Resume();
    EXPECT_TRUE(w.shown("GameBtns"));
    EXPECT_FALSE(w.qm->pausePanel->activeSelf());
}

// The bonus is the saved level plus the texture number, 3 + 2 = 5. It is added to what is already
// there, so a second load gives 10.
TEST(QuestManagerLeave, EveryBriefingAddsLevelAndHubTextureToAttack) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.prefs.setInt("Level", 3);
    w.prefs.setInt("setTexture", 2);
    w.start(2);
    StatusC* s = w.player->getComponent<StatusC>();
    EXPECT_EQ(s->addAtk, 5);
    // The dog's own level is set to match the saved 3, so the second load adds the same 5.
    s->level = 3;
    w.qm->TargetsAchieved = 0;
    w.qm->checkForQuest();  // a level-up reloads the quest in the same scene
    EXPECT_EQ(s->addAtk, 10) << "the bonus is added again on every load";
    EXPECT_TRUE(w.shown("InstructionPanel"));
}

TEST(QuestManagerLeave, TextInfoHidesAfterItsTime) {
    QuestWorld w;
    w.start(1);
    GameObject& note = w.make("Note");
    // TextInfo shows the note at once and hides it after 2 seconds; the checks at 1.9 and 2.1
    // seconds enclose that moment.
    w.qm->startSequence(w.qm->TextInfo(&note, 2.f));
    w.seconds(1.9f);
    EXPECT_TRUE(note.activeSelf());
    w.seconds(0.2f);
    EXPECT_FALSE(note.activeSelf());
}

// Saved values are found by the exact text of their key, so even one added space would cut players
// off from what they have stored. The formats differ: ItemId puts a space between its numbers and
// HairColor does not.
TEST(SavedKeys, ComposedKeysHaveNoPaddingOrExtraSeparators) {
    EXPECT_EQ(keys::ItemId(1, 0), "ItemId1 0");
    EXPECT_EQ(keys::HairColor(1, 12), "HairColor112");
    EXPECT_EQ(keys::OwnedItem(1, "Hats 9"), "1Hats 9");
    EXPECT_EQ(keys::IsCharacterPurchased(3), "IsCharacterPurchased3");
    EXPECT_EQ(keys::AttackCount(0), "AttackCount0");
    // The next line follows the pointer, so a missing entry must stop the test here. Defaults are
    // kept as text, hence "75" and not a number.
    ASSERT_NE(keys::find("HP"), nullptr);
    EXPECT_EQ(keys::find("HP")->defaultValue, "75");
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

using test::QuestWorld;

// The inner block destroys the world before the last check. ins is static and outlives it, so it
// must be cleared then, or the next test's world could follow a pointer to freed memory.
TEST(QuestManagerStartUp, InstanceReferenceEndsWithItsWorld) {
    {
        QuestWorld w;
        w.start(1);
        EXPECT_EQ(QuestManager::ins, w.qm);
    }
    EXPECT_EQ(QuestManager::ins, nullptr) << "a later world must not see a manager that is gone";
}

}  // namespace
}  // namespace pb::game
