#pragma once
// Switches the menu scene between the main-menu panel and the game hub panel.
#include "game/store/inappurchase.h"
#include "platform/core/component.h"

namespace pb::game {

class gameStartPoint : public Component {
  public:
    Ref<GameObject> MainMenu, InApp;
    Ref<inappurchase> setValues;

    void Start() override;
    void gotoMainMenu();
    void gotoInApp();
};

}  // namespace pb::game
