/*
 * Turns the player's statistics into bar rectangles and label strings, then paints them. OnGUI
 * reads StatusC afresh on each call and stores its results in drawn before it looks for a draw
 * list, so drawn is current even where nothing can be painted.
 */
#include "game/combat/health_bar_c.h"

#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<HealthBarC>("HealthBarC", [](TypeBuilder<HealthBarC>& t) {
    t.field("player", &HealthBarC::player)
        .field("barX", &HealthBarC::barX)
        .field("hpBarY", &HealthBarC::hpBarY)
        .field("mpBarY", &HealthBarC::mpBarY)
        .field("expBarY", &HealthBarC::expBarY)
        .field("levelX", &HealthBarC::levelX)
        .field("levelY", &HealthBarC::levelY)
        .field("barMultiply", &HealthBarC::barMultiply)
        .field("barHeight", &HealthBarC::barHeight)
        .field("expBarHeight", &HealthBarC::expBarHeight);
});

namespace {
// Multiplies before dividing and cuts off the fraction: 45 of 60 gives 75, and 1 of 300 gives 0.
// The capacity test also keeps the division away from zero.
int percent(float value, float capacity) {
    return capacity > 0 ? static_cast<int>(value * 100 / capacity) : 0;
}
}  // namespace

void HealthBarC::OnGUI() {
    GameObject& who = player ? *player : gameObject();
    StatusC* s = who.getComponent<StatusC>();
    if (!s) return;
    // With the default barMultiply of 1.6 a full bar is 160 wide, the same width as the health and
    // mana labels below.
    auto width = [this](int pct) { return barMultiply * static_cast<float>(pct); };
    drawn.frame = frame;
    drawn.hpBar = {barX, hpBarY,
                   width(percent(static_cast<float>(s->health), static_cast<float>(s->maxHealth))),
                   barHeight};
    drawn.mpBar = {barX, mpBarY, width(percent(s->mana, static_cast<float>(s->maxMana))), barHeight};
    drawn.expBar = {barX, expBarY, width(percent(static_cast<float>(s->exp), static_cast<float>(s->maxExp))),
                    expBarHeight};
    drawn.level = std::to_string(s->level);
    drawn.hpLabel = std::to_string(s->health) + "/" + std::to_string(s->maxHealth);
    // Mana is fractional but shown whole: 7.9 reads as 7.
    drawn.mpLabel = std::to_string(static_cast<int>(s->mana)) + "/" + std::to_string(s->maxMana);
    DrawList* list = DrawList::of(engine());
    if (!list) return;
    list->box(drawn.frame, {0.1f, 0.08f, 0.06f}, 0.6f);
    list->box(drawn.hpBar, {0.8f, 0.15f, 0.1f});
    list->box(drawn.mpBar, {0.15f, 0.35f, 0.85f});
    list->box(drawn.expBar, {0.9f, 0.75f, 0.2f});
    list->label({levelX, levelY, 40, 24}, drawn.level, 18);
    list->label({barX, hpBarY, 160, barHeight}, drawn.hpLabel, 12);
    list->label({barX, mpBarY, 160, barHeight}, drawn.mpLabel, 12);
}

}  // namespace pb::game
