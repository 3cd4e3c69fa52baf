/*
 * Turns scene requests into a single load at the end of a frame. The request methods overwrite one
 * pending name, endOfFrame takes it, and loadNow builds the new scene detached before it gives up
 * the old one, so a failed build leaves the running scene in place.
 */
#include "platform/scene/scene_manager.h"

namespace pb {

SceneManager::SceneManager(Engine& engine, SceneLoader& loader) : engine_(engine), loader_(loader) {
    engine_.setService<SceneControl>(this);
    engine_.setService<SceneManager>(this);
    engine_.setService<SceneLoader>(&loader_);
    engine_.addSystem(this, frame_slots::kSceneLoad);
}

SceneManager::~SceneManager() {
    engine_.removeSystem(this);
    engine_.setService<SceneControl>(nullptr);
    engine_.setService<SceneManager>(nullptr);
}

void SceneManager::loadScene(const std::string& name) {
    pending_ = name;
}

void SceneManager::loadScene(int buildIndex) {
    const auto& list = loader_.content().buildScenes();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
        engine_.log().error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = list[static_cast<size_t>(buildIndex)];
}

void SceneManager::reloadActiveScene() {
    if (!active_.empty()) pending_ = active_;
}

void SceneManager::endOfFrame() {
    if (!pending_) return;
    // The request is taken out before the load starts, so a scene asked for during loadNow, for
    // instance by a listener, stays pending for a later frame end.
    std::string name = std::move(*pending_);
    pending_.reset();
    loadNow(name);
}

bool SceneManager::loadNow(const std::string& name) {
    int previous = engine_.activeSceneId();
    int next = engine_.beginScene();
    BuildResult r = loader_.buildScene(name, next);
    if (!r.ok()) {
        for (auto& e : r.errors) engine_.log().error(e);
        engine_.log().error("scene \"" + name + "\" not loaded; staying in \"" + active_ + "\"");
        engine_.setActiveScene(previous);
        return false;
    }
    engine_.unloadScene(previous);
    // Set before goLive, so code woken there already sees the new scene's name.
    active_ = name;
    engine_.log().event("scene \"" + name + "\" loaded");
    engine_.goLive(r.roots);
    for (auto& l : listeners_) l(name);
    return true;
}

}  // namespace pb
