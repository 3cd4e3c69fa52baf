/*
 * Shows the due day of a daily reward, counts down to the next one and pays the prize when it is
 * claimed. ClaimToday asks the calendar to record the claim, hands the day to OnClaimPrize for
 * payment and the pop-up, then calls refresh to redraw. Update touches only the countdown text,
 * and only while nothing can be claimed. Widgets may be left unbound: the day, button and
 * countdown are then skipped, while a missing pop-up part stops the payment.
 */
#include "services/daily_rewards_interface.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/calendar.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/daily_reward_calendar.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "services/my_notifications.h"

namespace pb::game {
namespace {

// Builds the preference key for an owned item: character 1 with "Hats 3" gives "1Hats 3". Changing
// the format would orphan keys already saved.
std::string ownership(int character, const char* item) {
    return std::to_string(character) + item;
}

// Formats seconds as hours, minutes and seconds: 3725 gives 01:02:05. Clamping to one day turns
// negative input into 00:00:00 and keeps the text well inside the buffer.
std::string clockText(long s) {
    s = std::clamp(s, 0L, 24 * 3600L);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

// The run's calendar, or the local clock's in a world without one.
DailyRewardCalendar rewardsOf(Engine& engine) {
    // Static, so one fallback serves every call and outlives the object returned here.
    static const Calendar localClock;
    auto* cal = engine.service<Calendar>();
    return DailyRewardCalendar(engine.service<PrefStore>(), cal ? *cal : localClock);
}

}  // namespace

void DailyRewardsInterface::Start() {
    refresh();
}

void DailyRewardsInterface::Update() {
    // The countdown changes once a second; the rest only on a claim.
    if (!textCountdown) return;
    DailyRewardCalendar c = rewardsOf(engine());
    // Leaves the text that refresh blanked alone while a reward is waiting.
    if (c.canClaim()) return;
    const long s = DailyRewardCalendar::secondsToNextDay();
    // Update runs far more often than the second changes, so the label is rewritten only on a new
    // value.
    if (s != shownSeconds_) {
        shownSeconds_ = s;
        textCountdown->text = clockText(s);
    }
}

void DailyRewardsInterface::refresh() {
    DailyRewardCalendar c = rewardsOf(engine());
    if (textDay) textDay->text = "Day " + std::to_string(c.dueDay());
    if (claimButton) claimButton->setActive(c.canClaim());
    if (textCountdown && c.canClaim()) textCountdown->text = "";
    // Forgets the last second shown, so the next countdown Update writes the label again even if
    // the second is the same.
    shownSeconds_ = -1;
}

void DailyRewardsInterface::ClaimToday() {
    DailyRewardCalendar c = rewardsOf(engine());
    const int day = c.claim();
    // Day 0 means there was nothing to claim, so nothing is paid and the display stays as it is.
    if (day == 0) {
        engine().log().info("daily reward already claimed today");
        return;
    }
    engine().log().event("daily reward day " + std::to_string(day) + " claimed");
    OnClaimPrize(day);
    refresh();
}

void DailyRewardsInterface::OnClaimPrize(int d) {
    // Checked before anything is shown or written. Days count from 1 and prizes from 0, so with 7
    // prizes the accepted range is 1 to 7, read from entries 0 to 6.
    if (!panelReward || !imageReward || !textItem || d < 1 || d > static_cast<int>(prizes.size())) {
        engine().log().warning("daily reward day " + std::to_string(d) +
                               ": no prize or pop-up; nothing paid");
        return;
    }
    panelReward->setActive(true);
    const DailyPrize& prize = prizes[static_cast<size_t>(d - 1)];
    imageReward->sprite = prize.sprite;
    auto* prefs = engine().service<PrefStore>();
    auto* wallet = engine().service<WalletStore>();
    {
        // A prize is paid whole or not at all.
        auto group = saveTogether(prefs);
        auto coins = [&] {
            if (wallet) wallet->increaseFunds("coins", prize.reward);
        };
        auto own = [&](int character, const char* item) {
            if (prefs) prefs->setInt(ownership(character, item), 1);
        };
        // What a day unlocks is fixed here, while coin amounts come from the prizes list. Only
        // days 1, 3 and 5 add prize.reward to the wallet; on the other days it affects just the
        // label.
        switch (d) {
            case 1:
                engine().log().info("claimedddddd");
                coins();
                break;
            case 2:
                if (prefs) prefs->setInt("IsUnlockcityMode", 1);
                own(0, "Skins 1");
                textItem->text = prize.unit;
                if (prefs) prefs->setInt("Line22", 1);
                break;
            case 3:
            case 5:
                coins();
                break;
            case 4:
                own(0, "Hats 3");
                own(1, "Hats 3");
                break;
            case 6:
                own(1, "Skins 5");
                break;
            case 7:
                // Writes one key for each character, "0Glasses 1" to "3Glasses 1".
                for (int c = 0; c < 4; ++c) own(c, "Glasses 1");
                break;
            default:
                break;
        }
        // Must come after the switch, so that the whole prize is inside the group when it is
        // committed.
        if (!group.commit())
            engine().log().error("daily reward day " + std::to_string(d) + ": the prize could not be saved");
    }
    // A reward of 50 with unit "Coins" reads "50 Coins!"; a reward below 1 leaves the number out,
    // for prizes that are items.
    textItem->text =
        prize.reward >= 1 ? std::to_string(prize.reward) + " " + prize.unit + "!" : " " + prize.unit + "!";
    if (MyNotifications::ins) MyNotifications::ins->ResetNotification(d, 0);
}

void DailyRewardsInterface::ClosePanel() {
    if (panelReward) panelReward->setActive(false);
}

// Statics in one source file initialise in order, so DailyPrize is registered before the component
// whose prizes field holds it.
static const bool prizeRegistered = registerStruct<DailyPrize>([](StructBuilder<DailyPrize>& s) {
    s.field("unit", &DailyPrize::unit)
        .field("reward", &DailyPrize::reward)
        .field("sprite", &DailyPrize::sprite);
});

static const bool registered = registerComponent<DailyRewardsInterface>(
    "DailyRewardsInterface", [](TypeBuilder<DailyRewardsInterface>& t) {
        t.field("panelReward", &DailyRewardsInterface::panelReward)
            .field("imageReward", &DailyRewardsInterface::imageReward)
            .field("textItem", &DailyRewardsInterface::textItem)
            .field("textDay", &DailyRewardsInterface::textDay)
            .field("textCountdown", &DailyRewardsInterface::textCountdown)
            .field("claimButton", &DailyRewardsInterface::claimButton)
            .field("prizes", &DailyRewardsInterface::prizes)
            .op("ClaimToday", &DailyRewardsInterface::ClaimToday)
            .op("OnClaimPrize", &DailyRewardsInterface::OnClaimPrize)
            .op("ClosePanel", &DailyRewardsInterface::ClosePanel);
    });

}  // namespace pb::game
