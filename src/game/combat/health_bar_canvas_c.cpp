/*
 * Shows the player's status on canvas images and texts, in two parts with different timing. Update
 * refreshes health and mana every frame, while level and experience change on screen only when
 * UpdateExp runs: once from Start, then whenever something calls it. Both work from the status
 * that Start looks up and do nothing without it, and each widget is optional.
 */
#include "game/combat/health_bar_canvas_c.h"

#include <cmath>

#include "game/combat/status_c.h"
#include "game/quests/player_status.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

static const bool registered =
    registerComponent<HealthBarCanvasC>("HealthBarCanvasC", [](TypeBuilder<HealthBarCanvasC>& t) {
        t.field("playerIcon", &HealthBarCanvasC::playerIcon)
            .field("hpBar", &HealthBarCanvasC::hpBar)
            .field("mpBar", &HealthBarCanvasC::mpBar)
            .field("expBar", &HealthBarCanvasC::expBar)
            .field("hpText", &HealthBarCanvasC::hpText)
            .field("mpText", &HealthBarCanvasC::mpText)
            .field("expText", &HealthBarCanvasC::expText)
            .field("LevelNo", &HealthBarCanvasC::LevelNo)
            .field("player", &HealthBarCanvasC::player)
            .op("UpdateExp", &HealthBarCanvasC::UpdateExp);
    });

namespace {
float ratio(float value, float capacity) {
    return capacity > 0 ? value / capacity : 0.f;
}
}  // namespace

void HealthBarCanvasC::Start() {
    // The fallback comes before the status lookup, which reads from `player`; a player assigned
    // after Start does not change the status shown.
    if (!player) player = &gameObject();
    if (auto* s = player->getComponent<StatusC>()) stat = s;
    for (Image* bar : {hpBar.get(), mpBar.get(), expBar.get()})
        if (bar) bar->gameObject().setActive(true);
    if (PlayerStatus::ins) PlayerStatus::ins->setStatus(true);
    // Comes after the lookup because it returns at once without a status; it gives level and
    // experience their first display.
    UpdateExp();
}

void HealthBarCanvasC::Update() {
    if (!stat) return;
    maxHp = stat->maxHealth;
    hp = static_cast<float>(stat->health);
    maxMp = stat->maxMana;
    mp = stat->mana;
    if (hpBar) {
        const float target = ratio(hp, static_cast<float>(maxHp));
        // Limits the change to one whole bar per second of unscaled time, so the bar also moves
        // while the time scale is 0. A drop from 1 to 0.5 takes about half a second.
        const float step = engine().time().unscaledDeltaTime;
        const float now = hpBar->fillAmount;
        // Within one step of the target it lands exactly on it; otherwise the fill would overshoot
        // and swing around the target.
        hpBar->setFillAmount(std::abs(target - now) <= step ? target : now + (target > now ? step : -step));
    }
    const float mpFill = ratio(mp, static_cast<float>(maxMp));
    // Mana jumps straight to its value, without easing. A ratio above 1 is not applied, so the bar
    // keeps its last fill until mana is back within its maximum.
    if (mpBar && mpFill <= 1) mpBar->setFillAmount(mpFill);
    if (hpText) hpText->setText(std::to_string(stat->health) + "/" + std::to_string(maxHp));
    if (mpText)
        mpText->setText(std::to_string(static_cast<int>(std::floor(mp))) + "/" + std::to_string(maxMp));
}

// Whatever changes level or experience must call this afterwards, since Update leaves those
// widgets alone. A maxExp of 0 or less gives an empty bar.
void HealthBarCanvasC::UpdateExp() {
    if (!stat) return;
    Level = stat->level;
    if (LevelNo) LevelNo->setText(std::to_string(Level));
    if (expBar) expBar->setFillAmount(ratio(static_cast<float>(stat->exp), static_cast<float>(stat->maxExp)));
    if (expText) expText->setText(std::to_string(stat->exp) + "/" + std::to_string(stat->maxExp));
}

}  // namespace pb::game
