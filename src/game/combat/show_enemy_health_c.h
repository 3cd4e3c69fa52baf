#pragma once
// The bar of the enemy the player hit last, shown for a while at the top of the screen.
//
// Contract:
// - GetHP (C++ only, three arguments; the player's attack objects call it) remembers the
//   capacity, enemy and name, restarts the timer and shows the bar.
// - Update while shown: counts `wait` in scaled time up to `duration`, then hides; reads the
//   enemy's health while it exists, 0 once it is gone.
// - OnGUI while shown fills `drawn` with the rectangles and label it paints, and paints them into
//   the world's draw list when there is one. The screen width is the draw list's, or
//   `screenWidth` in a world that presents nothing. A capacity of 0 or less draws an empty bar.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/draw_list.h"

namespace pb::game {

class ShowEnemyHealthC : public Component {
  public:
    static constexpr float kBorderY = 30;

    std::string border;
    std::string hpBar;
    std::string enemyName;
    float duration = 7;
    bool show = false;
    int borderWidth = 200;
    int borderHeigh = 26;
    int hpBarHeight = 20;
    float hpBarY = 28;
    float barMultiply = 1.8f;
    float hpBarWidth = 0;
    std::string textStyle;
    int maxHp = 0;
    int hp = 0;
    float wait = 0;
    Ref<GameObject> target;

    float screenWidth = 1280;

    struct Drawn {
        bool visible = false;
        GuiRect border, bar, label;
        std::string name;
    } drawn;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void GetHP(int capacity, GameObject* enemy, std::string name);
};

}  // namespace pb::game
