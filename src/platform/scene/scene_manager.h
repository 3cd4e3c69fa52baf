#pragma once
// Loads scenes by name or build index at the end of the frame; the last request of a frame wins.
// The old scene's objects are destroyed (persistent ones stay), then the new scene goes live.
// A scene file with errors is not loaded: the errors go to the log and the current scene stays.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"

namespace pb {

class SceneManager : public SceneControl, public FrameSystem {
  public:
    SceneManager(Engine& engine, SceneLoader& loader);
    ~SceneManager() override;

    void loadScene(const std::string& name) override;
    void loadScene(int buildIndex) override;
    void reloadActiveScene() override;
    std::string activeSceneName() const override { return active_; }

    // Loads at once, outside any frame: the first scene of a run.
    bool loadNow(const std::string& name);
    void endOfFrame() override;

    // Called after each load, once the new scene is live.
    void onSceneLoaded(std::function<void(const std::string&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    std::optional<std::string> pendingLoad() const { return pending_; }

  private:
    Engine& engine_;
    SceneLoader& loader_;
    std::string active_;
    std::optional<std::string> pending_;
    std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace pb
