/*
 * Checks what a player can win or get back: a revive paid with coins or a video, a doubled score,
 * and rewards such as a hat. Videos come from a scripted provider that the test ends by hand, so
 * the state between watching and payment can be inspected. Results are read from the wallet, the
 * dog's stats and bars, saved keys and panels.
 */
#include <gtest/gtest.h>

#include "game/quests/player_status.h"
#include "game/quests/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "quest_world.h"

namespace pb::game {
namespace {

using test::QuestWorld;

// A dog in play whose hunger bar ran empty, so the revive panel is up with the game paused.
struct DyingDog {
    QuestWorld w;
    ScriptedRewardedVideo videos;
    PlayerStatus* bars = nullptr;
    StatusC* stats = nullptr;

    // The order matters: provider and coins are in place before start(), and the bars are added in
    // its tweak, where the player exists but start-up has not run. Then the stats are set to a
    // dead dog with known maxima, and QuestFail(true) puts up the offer.
    explicit DyingDog(int64_t coins) {
        w.engine.setService<RewardedVideoProvider>(&videos);
        w.prefs.setInt("Tutorial", 1);
        w.wallet.setFunds("coins", coins);
        w.start(3, [&](QuestManager&) { bars = &w.player->addComponent<PlayerStatus>(); });
        w.qm->StartGame();
        stats = w.player->getComponent<StatusC>();
        stats->maxHealth = 75;
        stats->maxMana = 100;
        stats->health = 0;
        stats->mana = 0;
        stats->dead = true;
        bars->CurrentEatStatus = 0;
        w.qm->QuestFail(true);
    }
};

// The price is 1000 coins: 5000 leaves 4000, and 999 is refused with nothing taken. Coins restore
// 70 percent and a video 40 percent. Of 75 health that is 52.5, cut to 52, or 30; of 100 mana it
// is 70 or 40.
TEST(RevivePlayer, CoinsPayTheRevivePriceAndAVideoRevivesForFree) {
    struct Case {
        int64_t coins;
        bool useCash;
        int64_t coinsAfter;
        int health;
        bool revived;
    };
    for (const Case c : {Case{1000, true, 0, 52, true}, Case{999, true, 999, 0, false},
                         Case{5000, true, 4000, 52, true}, Case{0, false, 0, 30, true}}) {
        DyingDog d(c.coins);
        ASSERT_TRUE(d.w.shown("RevivePanel"));
        if (c.useCash) {
            d.w.qm->RevivePlayer(true);
        } else {
            d.w.qm->WatchVideoForReviveAndReward(1);
            ASSERT_TRUE(d.videos.finish(AdResult::Completed));
        }
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(d.w.wallet.getFunds("coins"), c.coinsAfter);
        EXPECT_EQ(d.stats->health, c.health);
        EXPECT_EQ(d.w.shown("RevivePanel"), !c.revived);
        EXPECT_EQ(d.w.engine.time().timeScale, c.revived ? 1.f : 0.f);
        EXPECT_EQ(d.stats->dead, !c.revived);
        // After a refusal the dog is still dead and the offer still up, so the checks below do not
        // apply.
        if (!c.revived) continue;
        EXPECT_FLOAT_EQ(d.stats->mana, c.useCash ? 70.f : 40.f);
        EXPECT_EQ(d.w.player->tag(), "Player");
        EXPECT_TRUE(d.w.shown("GameBtns"));
        EXPECT_TRUE(d.w.qm->pauseBtn->interactable);
        EXPECT_FLOAT_EQ(d.bars->CurrentEatStatus, static_cast<float>(d.bars->EatStatus))
            << "an empty bar would offer the revive again";
        EXPECT_FLOAT_EQ(d.bars->CurrentDrinkStatus, static_cast<float>(d.bars->DrinkStatus));
        d.w.frames(3);
        EXPECT_FALSE(d.w.shown("RevivePanel"));
    }
}

// Ad 1 asks for the revive and ad 2 for the doubled score, and both go out under placement 3. A
// cancelled or failed video leaves coins, score, health, panel and stopped clock as they were.
TEST(RewardedVideo, OnlyACompletedVideoPays) {
    for (AdResult end : {AdResult::Cancelled, AdResult::Failed}) {
        for (int ad : {1, 2}) {
            DyingDog d(300);
            d.w.qm->currentScore = 120;
            d.w.qm->WatchVideoForReviveAndReward(ad);
            EXPECT_EQ(d.videos.lastPlacement(), 3);
            ASSERT_TRUE(d.videos.finish(end));
            SCOPED_TRACE(ad);
            EXPECT_EQ(d.w.wallet.getFunds("coins"), 300);
            EXPECT_EQ(d.w.qm->currentScore, 120);
            EXPECT_EQ(d.stats->health, 0);
            EXPECT_TRUE(d.w.shown("RevivePanel"));
            EXPECT_EQ(d.w.engine.time().timeScale, 0.f);
        }
    }
}

// If completion pays 400, the finished video pays 400 more, and both the wallet and the panel text
// show 800. The reward flag is set while the video is pending and cleared after the payment.
TEST(RewardedVideo, DoubleRewardPaysTheScoreASecondTime) {
    QuestWorld w;
    ScriptedRewardedVideo videos;
    w.engine.setService<RewardedVideoProvider>(&videos);
    w.prefs.setInt("Tutorial", 1);
    Button* dbl = nullptr;
    w.start(3,
            [&](QuestManager& q) { dbl = &w.object("Double", q.SuccessPanel.get()).addComponent<Button>(); });
    w.qm->DblRwrd = dbl;
    w.qm->StartGame();
    w.qm->currentScore = 250;
    w.qm->TargetsAchieved = w.qm->Quest[0].Targets;
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    ASSERT_TRUE(w.shown("SuccessPanel"));
    // Completion adds its own bonus before paying, so the paid score is read back.
    const int paid = w.qm->currentScore;
    ASSERT_GE(paid, 250);
    ASSERT_EQ(w.wallet.getFunds("coins"), paid);

    w.qm->WatchVideoForReviveAndReward(2);
    EXPECT_TRUE(w.qm->reward);
    EXPECT_EQ(w.wallet.getFunds("coins"), paid) << "nothing is paid before the video ends";
    ASSERT_TRUE(videos.finish(AdResult::Completed));
    EXPECT_EQ(w.wallet.getFunds("coins"), 2 * paid);
    EXPECT_EQ(w.qm->scoreOnSuccess->text, std::to_string(2 * paid));
    EXPECT_FALSE(dbl->gameObject().activeSelf());
    EXPECT_FALSE(w.qm->reward);
}

// One dog whose first category holds ten hats.
Characters dogWithHats(QuestWorld& w, std::vector<GameObject*>& hats) {
    Characters dog;
    dog.Character = &w.object("Dog");
    Categories cat;
    cat.Name = "Hats";
    for (int j = 0; j < 10; ++j) {
        Items item;
        // Hat 0 starts as the visible one, and hats[j] matches item j of the category.
        item.Object = &w.object("Hat" + std::to_string(j), dog.Character.get(), j == 0);
        hats.push_back(item.Object.get());
        cat.Item.push_back(item);
    }
    dog.Category.push_back(cat);
    return dog;
}

// Level 8 is index 7. With CanGetReward set, hat 9 is stored as owned and worn and is the one hat
// left visible; without it both keys read 0 and hat 0 stays on.
TEST(GetReward, QuestSevenMakesHatNineTheWornHat) {
    for (bool canGetReward : {true, false}) {
        QuestWorld w;
        w.prefs.setInt("Tutorial", 1);
        w.prefs.setInt("CurrentLevel", 8);
        std::vector<GameObject*> hats;
        w.start(9, [&](QuestManager& q) {
            q.Character.push_back(dogWithHats(w, hats));
            q.Quest[7].CanGetReward = canGetReward;
        });
        ASSERT_EQ(w.qm->currentQuest, 7);
        w.qm->GetReward();
        SCOPED_TRACE(canGetReward);
        EXPECT_EQ(w.prefs.getInt(keys::OwnedItem(1, "Hats 9")), canGetReward ? 1 : 0);
        EXPECT_EQ(w.prefs.getInt(keys::ItemId(w.qm->character_index, 0)), canGetReward ? 9 : 0);
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(hats[static_cast<size_t>(j)]->activeSelf(), canGetReward ? j == 9 : j == 0) << j;
    }
}

// A quest with a reward item ends in two stages. Reaching the targets shows the item and the hint;
// completion comes with the next progress check after RewardCollected is set.
TEST(RewardItem, ShownOnceThenCollectingEndsTheQuest) {
    QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    GameObject* item = nullptr;
    GameObject* hint = nullptr;
    w.start(3, [&](QuestManager& q) {
        item = &w.object("Bone", q.Quest[0].Quest.get(), false);
        hint = &w.object("GetYourReward", nullptr, false);
        q.Quest[0].CanGetReward = true;
        q.Quest[0].RewardItem = item;
        q.GetYourReward = hint;
    });
    w.qm->StartGame();
    w.qm->TargetsAchieved = w.qm->Quest[0].Targets;
    w.qm->CheckQuestProgress();
    EXPECT_TRUE(item->activeSelf());
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_FALSE(w.shown("TargetPnl"));
    // 4.5 s outlasts both the 4 s hint and the 3.5 s end sequence, so an early completion would
    // have shown its panel by now.
    w.seconds(4.5f);
    EXPECT_FALSE(hint->activeSelf()) << "the hint goes after 4 seconds";
    EXPECT_FALSE(w.qm->isCompleted) << "the quest waits for its reward";
    EXPECT_FALSE(w.shown("SuccessPanel"));

    w.qm->ActivateReward();
    EXPECT_FALSE(hint->activeSelf()) << "an item already shown is not offered again";

    // What touching the reward does.
    w.qm->RewardCollected = true;
    w.qm->GetReward();
    w.qm->CheckQuestProgress();
    w.seconds(4.f);
    EXPECT_TRUE(w.qm->isCompleted);
    EXPECT_TRUE(w.shown("SuccessPanel"));
}

// Methods are found here by their text names, so a renamed method needs its registered name and
// this list kept in step.
TEST(QuestManagerRewards, OperationsAreBoundByName) {
    const TypeInfo* info = TypeRegistry::global().find("QuestManager");
    ASSERT_NE(info, nullptr);
    for (const char* op : {"ActivateReward", "GetReward", "Oncap", "WatchVideoForReviveAndReward",
                           "videoWatched", "DoubleReward", "RevivePlayer", "StartGame"})
        EXPECT_NE(info->operation(op), nullptr) << op;
}

}  // namespace
}  // namespace pb::game
