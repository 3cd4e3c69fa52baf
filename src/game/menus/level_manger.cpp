#include "game/menus/level_manger.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void LevelManger::Awake() {
    // The first instance lives on across scene loads; later copies go.
    if (ins && ins != this) {
        engine().destroy(gameObject());
        return;
    }
    ins = this;
    engine().dontDestroyOnLoad(gameObject());
}

void LevelManger::LevelCompleted(int star) {
    engine().log().event("level recorded as completed with " + std::to_string(star) + " stars");
}

static const bool registered = registerComponent<LevelManger>(
    "LevelManger", [](TypeBuilder<LevelManger>& t) { t.op("LevelCompleted", &LevelManger::LevelCompleted); });

}  // namespace pb::game
