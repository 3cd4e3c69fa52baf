/*
 * Shows a timed health bar for one enemy at a time. GetHP starts the display, Update runs the
 * timer and refreshes hp from the target, and OnGUI turns these values into rectangles and paints
 * them. A further GetHP before the time is up replaces the enemy and starts the count again.
 */
#include "game/combat/show_enemy_health_c.h"

#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<ShowEnemyHealthC>("ShowEnemyHealthC", [](TypeBuilder<ShowEnemyHealthC>& t) {
        t.field("border", &ShowEnemyHealthC::border)
            .field("hpBar", &ShowEnemyHealthC::hpBar)
            .field("enemyName", &ShowEnemyHealthC::enemyName)
            .field("duration", &ShowEnemyHealthC::duration)
            .field("show", &ShowEnemyHealthC::show)
            .field("borderWidth", &ShowEnemyHealthC::borderWidth)
            .field("borderHeigh", &ShowEnemyHealthC::borderHeigh)
            .field("hpBarHeight", &ShowEnemyHealthC::hpBarHeight)
            .field("hpBarY", &ShowEnemyHealthC::hpBarY)
            .field("barMultiply", &ShowEnemyHealthC::barMultiply)
            .field("textStyle", &ShowEnemyHealthC::textStyle)
            .field("target", &ShowEnemyHealthC::target);
    });

void ShowEnemyHealthC::Start() {
    // Width of the name label, equal to a full bar: the default 1.8 gives 180.
    hpBarWidth = barMultiply * 100;
}

void ShowEnemyHealthC::GetHP(int capacity, GameObject* enemy, std::string name) {
    maxHp = capacity;
    target = enemy;
    enemyName = std::move(name);
    wait = 0;
    show = true;
}

void ShowEnemyHealthC::Update() {
    if (!show) return;
    wait += engine().time().deltaTime;
    if (wait >= duration) {
        wait = 0;
        show = false;
    }
    StatusC* s = target ? target->getComponent<StatusC>() : nullptr;
    hp = s ? s->health : 0;
}

void ShowEnemyHealthC::OnGUI() {
    // Copied before the early return, so a hidden bar is reported in `drawn` as well.
    drawn.visible = show;
    if (!show) return;
    DrawList* list = DrawList::of(engine());
    if (list) screenWidth = static_cast<float>(list->screenWidth);
    const float x = screenWidth / 2 - static_cast<float>(borderWidth) / 2;
    // Whole percent, rounded down: 45 of 200 gives 22, which makes a bar 39.6 wide at the default
    // 1.8. The test on maxHp prevents a division by zero.
    const int percent = maxHp > 0 ? hp * 100 / maxHp : 0;
    drawn.border = {x, kBorderY, static_cast<float>(borderWidth), static_cast<float>(borderHeigh)};
    drawn.bar = {x, hpBarY, barMultiply * static_cast<float>(percent), static_cast<float>(hpBarHeight)};
    // Placed by the full width, so the name stays put while the bar shrinks.
    drawn.label = {screenWidth / 2 - hpBarWidth / 2, hpBarY, hpBarWidth, static_cast<float>(hpBarHeight)};
    drawn.name = enemyName;
    if (!list) return;
    list->texture(drawn.border, border, {0.15f, 0.1f, 0.08f}, 0.8f);
    list->texture(drawn.bar, hpBar, {0.8f, 0.15f, 0.1f});
    list->label(drawn.label, drawn.name, 14);
}

}  // namespace pb::game
