/*
 * Swaps two menu panels by hiding one before showing the other, so that the two are not shown
 * together by these calls.
 */
#include "game/menus/game_start_point.h"

#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void gameStartPoint::Start() {
    // A reference that is already set is kept. setValues is not among the fields registered below.
    if (!setValues) setValues = engine().findObjectOfType<inappurchase>(true);
}

void gameStartPoint::gotoMainMenu() {
    hide(InApp);
    show(MainMenu);
}

void gameStartPoint::gotoInApp() {
    hide(MainMenu);
    show(InApp);
}

static const bool registered =
    registerComponent<gameStartPoint>("gameStartPoint", [](TypeBuilder<gameStartPoint>& t) {
        t.field("MainMenu", &gameStartPoint::MainMenu).field("InApp", &gameStartPoint::InApp);
        t.op("gotoMainMenu", &gameStartPoint::gotoMainMenu).op("gotoInApp", &gameStartPoint::gotoInApp);
    });

}  // namespace pb::game
