/*
 * Runs the hunger and thirst meters. setStatus loads the capacities and player stats from the
 * store and fills both meters; each Update moves the bars towards current value over capacity,
 * fails the quest when one is empty, and then drains the values. Other code may raise the current
 * values between frames, and the bars follow gradually. UpgradeStatus saves larger capacities and
 * goes through setStatus again.
 */
#include "game/quests/player_status.h"

#include <algorithm>

#include "game/combat/health_bar_canvas_c.h"
#include "game/combat/status_c.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/image.h"

namespace pb::game {

namespace {
// A capacity of zero or less counts as empty, which also avoids dividing by zero.
float ratio(float current, int capacity) {
    return capacity > 0 ? current / static_cast<float>(capacity) : 0.f;
}
}  // namespace

void PlayerStatus::Start() {
    if (!Stats) Stats = gameObject().getComponent<StatusC>();
    // If setStatus was already called, loading again would refill meters that may have drained
    // since.
    if (!loaded_) setStatus(false);
}

void PlayerStatus::setFills(float eat, float drink) {
    // The clamped values are kept here too, so the meters work without bar images.
    eatFill_ = std::clamp(eat, 0.f, 1.f);
    drinkFill_ = std::clamp(drink, 0.f, 1.f);
    if (EatStatusBar) EatStatusBar->setFillAmount(eatFill_);
    if (DrinkStatusBar) DrinkStatusBar->setFillAmount(drinkFill_);
}

float PlayerStatus::eatFill() const {
    // With a bar present its own amount is read, so easing goes on from what is on screen.
    return EatStatusBar ? EatStatusBar->fillAmount : eatFill_;
}

float PlayerStatus::drinkFill() const {
    return DrinkStatusBar ? DrinkStatusBar->fillAmount : drinkFill_;
}

void PlayerStatus::Update() {
    QuestManager* qm = QuestManager::ins;
    // While the player is missing or hidden, nothing eases, drains or fails.
    if (!qm || !shown(qm->Player)) return;
    // With a fixed step of 0.02 seconds t is 0.05: a fill of 1.0 heading for 0.5 moves to 0.975 in
    // one frame.
    const float t = std::clamp(2.5f * engine().time().fixedDeltaTime, 0.f, 1.f);
    // An easing fill only ever nears 0, so a bar without capacity is empty at once.
    auto ease = [t](float fill, float current, int capacity) {
        return capacity > 0 ? fill + (ratio(current, capacity) - fill) * t : 0.f;
    };
    // The drain may take a current value below 0, which makes the target negative; the fill then
    // crosses 0 and is clamped to exactly 0. Holding the values at 0 would leave the bar creeping
    // towards it and put off the failure.
    setFills(ease(eatFill(), CurrentEatStatus, EatStatus),
             ease(drinkFill(), CurrentDrinkStatus, DrinkStatus));
    // The panel tests keep QuestFail from being called again in each frame while one of them is
    // open.
    if ((eatFill() <= 0 || drinkFill() <= 0) && !shown(qm->FailurePanel) && !shown(qm->RevivePanel)) {
        qm->QuestFail(true);
        return;
    }
    const float dt = engine().time().deltaTime;
    CurrentEatStatus -= kEatDrain * dt;
    CurrentDrinkStatus -= kDrinkDrain * dt;
}

// The argument is ignored. Besides loading, this refills health, mana and both meters, so an
// upgrade also restores the player.
void PlayerStatus::setStatus(bool) {
    loaded_ = true;
    if (!Stats) Stats = gameObject().getComponent<StatusC>();
    PrefStore* p = engine().service<PrefStore>();
    auto read = [p](const char* key, int def) { return p ? p->getInt(key, def) : def; };
    if (Stats) {
        Stats->maxHealth = read(keys::HP, keys::kDefaultHP);
        Stats->maxMana = read(keys::MP, keys::kDefaultMP);
        Stats->health = Stats->maxHealth;
        Stats->mana = static_cast<float>(Stats->maxMana);
        Stats->maxExp = read(keys::MaxExp, keys::kDefaultMaxExp);
        Stats->exp = read(keys::Exp, 0);
        Stats->level = read(keys::Level, keys::kDefaultLevel);
    }
    EatStatus = read(keys::EatStat, keys::kDefaultEatStat);
    DrinkStatus = read(keys::DrinkStat, keys::kDefaultDrinkStat);
    // Comes after exp, maxExp and level are set, so the bars are updated from the loaded values.
    if (Stats)
        if (auto* bars = Stats->gameObject().getComponent<HealthBarCanvasC>()) bars->UpdateExp();
    if (Stats && QuestManager::ins) QuestManager::ins->PlayerLevel = Stats->level;
    CurrentEatStatus = static_cast<float>(EatStatus);
    CurrentDrinkStatus = static_cast<float>(DrinkStatus);
    setFills(ratio(CurrentEatStatus, EatStatus), ratio(CurrentDrinkStatus, DrinkStatus));
}

void PlayerStatus::UpgradeStatus() {
    EatStatus += kUpgradeStep;
    DrinkStatus += kUpgradeStep;
    if (PrefStore* p = engine().service<PrefStore>()) {
        // Groups the two writes so that both capacities are saved together. The commit has to
        // precede setStatus, which reads them back from the store.
        auto group = p->transaction();
        p->setInt(keys::EatStat, EatStatus);
        p->setInt(keys::DrinkStat, DrinkStatus);
        group.commit();
    }
    setStatus(false);
}

static const bool registered =
    registerComponent<PlayerStatus>("PlayerStatus", [](TypeBuilder<PlayerStatus>& t) {
        t.field("EatStatus", &PlayerStatus::EatStatus)
            .field("DrinkStatus", &PlayerStatus::DrinkStatus)
            .field("CurrentEatStatus", &PlayerStatus::CurrentEatStatus)
            .field("CurrentDrinkStatus", &PlayerStatus::CurrentDrinkStatus)
            .field("EatStatusBar", &PlayerStatus::EatStatusBar)
            .field("DrinkStatusBar", &PlayerStatus::DrinkStatusBar)
            .field("Stats", &PlayerStatus::Stats)
            .op("setStatus", &PlayerStatus::setStatus)
            .op("UpgradeStatus", &PlayerStatus::UpgradeStatus);
    });

}  // namespace pb::game
