// The quest manager's rewards: the reward item, the fixed quest rewards, rewarded videos and
// the revive.
#include "game/combat/player/attack_trigger_c.h"
#include "game/quests/game_play.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
void writeInt(PrefStore* p, const std::string& key, int v) {
    if (p) p->setInt(key, v);
}
// Null without a GamePlay instance, so callers test the result before use.
Animator* playerAnimator() {
    return GamePlay::ins ? GamePlay::ins->Anim.get() : nullptr;
}
}  // namespace

// An item already active ends the call early, so calling again neither logs twice nor restarts the
// 4 s message. The target panel gives way only when there is a reward panel to take its place.
void QuestManager::ActivateReward() {
    const QuestReqs* q = currentQuestReqs();
    if (!q || !q->RewardItem || q->RewardItem->activeSelf()) return;
    show(q->RewardItem);
    event("reward item shown");
    if (GetYourReward) {
        show(GetYourReward);
        hide(TargetPnl);
        startSequence(TextInfo(GetYourReward, 4.f));
    }
}

// Two gates: the quest record must allow a reward, and the quest index must have a case below. An
// allowed quest without a case grants nothing but is still logged. The log counts quests from 1,
// so index 4 appears as "quest 5".
void QuestManager::GetReward() {
    const QuestReqs* q = currentQuestReqs();
    if (!q || !q->CanGetReward) return;
    PrefStore* p = prefs();
    // An item owned and worn are saved together.
    auto group = saveTogether(p);
    switch (currentQuest) {
        case quests::kBoneReward:
            for (auto& bone : BoneInMouth) show(bone);
            break;
        case quests::kHatNineReward:
            // Two keys with different numbering: ownership is always written under the fixed
            // number 1, giving "1Hats 9", while the worn hat goes under the played character, such
            // as "ItemId0 0" for character 0.
            writeInt(p, keys::OwnedItem(1, "Hats 9"), 1);
            Oncap(9);
            writeInt(p, keys::ItemId(character_index, 0), 9);
            break;
        case quests::kMealReward:
            if (Animator* a = playerAnimator()) a->setBool("isEating", true);
            if (FoodToEat) {
                FoodToEat->transform().setLocalScale({0.5f, 0.5f, 0.5f});
                if (PlayerEatPosition)
                    FoodToEat->transform().setPosition(PlayerEatPosition->transform().position());
                // Detached from its parent, the meal no longer moves with it. Without a
                // PlayerEatPosition it is not moved to the dog first.
                FoodToEat->transform().setParent(nullptr);
            }
            break;
        case quests::kHatSevenReward:
            writeInt(p, keys::OwnedItem(1, "Hats 7"), 1);
            writeInt(p, keys::ItemId(character_index, 0), 7);
            Oncap(7);
            break;
        default:
            break;
    }
    group.commit();
    event("quest " + std::to_string(currentQuest + 1) + " reward granted");
}

// Switches the hats, category 0 of the played character, so that just the item at place id is
// active. An id outside the list leaves them all hidden, so hat 9 needs at least ten items.
// Nothing is saved here; GetReward writes the keys itself.
void QuestManager::Oncap(int id) {
    if (character_index < 0 || static_cast<size_t>(character_index) >= Character.size()) return;
    auto& categories = Character[static_cast<size_t>(character_index)].Category;
    if (categories.empty()) return;
    auto& items = categories[0].Item;
    for (size_t j = 0; j < items.size(); ++j)
        if (items[j].Object) items[j].Object->setActive(static_cast<int>(j) == id);
}

// The purpose of the video travels in the ad field, not in the callback: videoWatched reads it
// when the video completes, so it must be set before the request and still hold the same value
// then.
void QuestManager::WatchVideoForReviveAndReward(int val) {
    ad = val;
    reward = true;
    auto* videos = engine().service<RewardedVideoProvider>();
    if (!videos) {
        engine().log().warning("no rewarded video provider; the video reward is not offered");
        return;
    }
    // The manager may be gone before the video ends; a handle reads empty then.
    Ref<QuestManager> self = this;
    videos->requestRewardedVideo(kRewardedPlacement, [self](AdResult result) {
        if (!self) return;
        if (result == AdResult::Completed) {
            self->videoWatched();
        } else {
            self->event(result == AdResult::Cancelled ? "rewarded video cancelled" : "rewarded video failed");
        }
    });
}

// Pays by the purpose stored in ad: 3 goes to the attack trigger, 2 doubles the score, 1 revives
// without coins. Any other value pays nothing and just clears the flag.
void QuestManager::videoWatched() {
    switch (ad) {
        case 3:
            if (AttackTriggerC::ins) AttackTriggerC::ins->watchVideoReward();
            break;
        case 2:
            DoubleReward();
            break;
        case 1:
            RevivePlayer(false);
            break;
        default:
            break;
    }
    reward = false;
}

void QuestManager::DoubleReward() {
    // Paid before the doubling, so only the extra share goes out: a score of 200 pays 200 more and
    // then shows 400. Swapping the two lines would pay 400.
    payCoins(currentScore);
    currentScore *= 2;
    if (scoreOnSuccess) scoreOnSuccess->text = std::to_string(currentScore);
    // Hiding the button keeps a second press from doubling the already doubled score.
    if (DblRwrd) DblRwrd->gameObject().setActive(false);
}

// A paid revive gives back 70 percent of the maximum health and mana, a video 40 percent. The
// refusals come before any change to the game, so a refused call leaves the revive panel and the
// dog as they were. Without a StatusC the maxima count as 0 and the healing is skipped, but the
// rest of the revive still runs.
void QuestManager::RevivePlayer(bool useCash) {
    WalletStore* w = wallet();
    // No wallet reads as 0 coins, which is below the price, so a paid revive is refused while one
    // after a video goes on.
    const int64_t coins = w ? w->getFunds("coins") : 0;
    StatusC* s = status ? status.get() : (Player ? Player->getComponent<StatusC>() : nullptr);
    const int maxHealth = s ? s->maxHealth : 0;
    const int maxMana = s ? s->maxMana : 0;
    int hp = 0;
    int mp = 0;
    if (useCash) {
        if (coins < kRevivePrice) return;
        // The withdrawal itself can fail, and then nothing is revived.
        if (!w || !w->increaseFunds("coins", -kRevivePrice)) return;
        // Multiplied before dividing, since whole-number division would otherwise give 0 for a
        // maximum under 100. A maximum of 75 gives 5250 / 100 = 52 here and 3000 / 100 = 30 after
        // a video.
        hp = maxHealth * 70 / 100;
        mp = maxMana * 70 / 100;
    } else {
        hp = maxHealth * 40 / 100;
        mp = maxMana * 40 / 100;
    }
    engine().time().timeScale = 1;
    show(Player);
    if (s) {
        s->Heal(hp, mp);
        s->dead = false;
    }
    // An empty hunger or thirst bar would fail the quest again on the next frame.
    if (PlayerStatus* ps = PlayerStatus::ins) {
        ps->CurrentEatStatus = static_cast<float>(ps->EatStatus);
        ps->CurrentDrinkStatus = static_cast<float>(ps->DrinkStatus);
    }
    TagPlayer(true);
    if (pauseBtn) pauseBtn->interactable = true;
    hide(RevivePanel);
    if (Animator* a = playerAnimator()) a->setTrigger("Revive");
    show(GameBtns);
    show(mapPnl);
    event(useCash ? "revived with coins" : "revived after a video");
}

// The bool exists for its initializer, which registers these operations at load under the quoted
// names. A renamed method must keep its quoted name for callers that use it by name.
static const bool registeredRewards =
    registerComponent<QuestManager>("QuestManager", [](TypeBuilder<QuestManager>& t) {
        t.op("ActivateReward", &QuestManager::ActivateReward)
            .op("GetReward", &QuestManager::GetReward)
            .op("Oncap", &QuestManager::Oncap)
            .op("WatchVideoForReviveAndReward", &QuestManager::WatchVideoForReviveAndReward)
            .op("videoWatched", &QuestManager::videoWatched)
            .op("DoubleReward", &QuestManager::DoubleReward)
            .op("RevivePlayer", &QuestManager::RevivePlayer);
    });

}  // namespace pb::game
