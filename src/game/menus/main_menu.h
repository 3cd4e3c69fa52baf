#pragma once
// The main menu's buttons: store links, quitting and the free-coins button; the city-mode
// button of the mode choice (ModeTuriningon), usable once the city is unlocked; and the
// scene marker SettingScreenName, which has no behaviour.
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

class MainMenu : public Component {
  public:
    static constexpr int kVideoCoins = 1000;
    // The maker's developer page, used while no ad layer supplies its own link.
    std::string moreGamesLink = "https://play.google.com/store/apps/developer?id=Pawbound";

    void moregames();
    void RateNow();
    void Exityes();
    void WatchVideo();
    void getReward();
    void play() {}
};

class ModeTuriningon : public Component {
  public:
    Ref<Text> TimeText;
    Ref<Button> btn;
    float time = 86400;

    void Awake() override;
    void OnEnable() override;
};

enum class ScreenName { MainMenu = 0, Loading = 1, LevelSelection = 2, GamePlay = 3 };

class SettingScreenName : public Component {
  public:
    ScreenName CurrentScene = ScreenName::MainMenu;
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::ScreenName> {
    static constexpr std::pair<game::ScreenName, const char*> values[] = {
        {game::ScreenName::MainMenu, "MainMenu"},
        {game::ScreenName::Loading, "Loading"},
        {game::ScreenName::LevelSelection, "LevelSelection"},
        {game::ScreenName::GamePlay, "GamePlay"}};
};
}  // namespace pb
