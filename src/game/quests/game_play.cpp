#include "game/quests/game_play.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void GamePlay::StartEating(bool end) {
    engine().log().debug(std::string("GamePlay.StartEating(") + (end ? "true" : "false") +
                         ") is not built yet");
}

Sequence GamePlay::StartDrinking() {
    engine().log().debug("GamePlay.StartDrinking is not built yet");
    co_return;
}

static const bool registered = registerComponent<GamePlay>("GamePlay", [](TypeBuilder<GamePlay>& t) {
    t.field("mainModel", &GamePlay::mainModel)
        .field("EatBtn", &GamePlay::EatBtn)
        .field("DrinkBtn", &GamePlay::DrinkBtn)
        .field("Eatable", &GamePlay::Eatable)
        .field("C_Effect", &GamePlay::C_Effect)
        .field("Master", &GamePlay::Master);
});

}  // namespace pb::game
