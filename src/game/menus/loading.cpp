/*
 * Leads from the loading scene into the game with a timed sequence, and separately provides an
 * overlay that removes itself.
 */
#include "game/menus/loading.h"

#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

void loading::Start() {
    startSequence(openWorld());
}

Sequence loading::openWorld() {
    co_await wait(2.0);
    PrefStore* prefs = engine().service<PrefStore>();
    std::string mode = prefs ? prefs->getString(keys::Mode, "") : "";
    // Only the exact text "City" opens the city; without a preference store or a saved mode the
    // choice falls to "GamePlay".
    if (SceneControl* scenes = engine().scenes()) scenes->loadScene(mode == "City" ? "CityMode" : "GamePlay");
}

void loadingPanel::Start() {
    engine().time().timeScale = 1;
    engine().destroy(gameObject(), 7.f);
}

static const bool loadingRegistered = registerComponent<loading>("loading");
static const bool panelRegistered = registerComponent<loadingPanel>("loadingPanel");

}  // namespace pb::game
