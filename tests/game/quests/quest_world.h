#pragma once
// A game scene for quest tests in a few lines: a player, the panels, a quest table of any
// length and the saved state in a temporary folder. Fields are set before the quest manager's
// start-up runs, as a scene file would set them.
#include <functional>
#include <memory>
#include <string>

#include "game/quests/quest_manager.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "test_world.h"

namespace pb::game::test {

class FakeScenes : public SceneControl {
  public:
    void loadScene(const std::string& name) override { requests.push_back(name); }
    void loadScene(int index) override { requests.push_back("#" + std::to_string(index)); }
    void reloadActiveScene() override { requests.push_back("reload " + active); }
    std::string activeSceneName() const override { return active; }
    std::string active = "GamePlay";
    std::vector<std::string> requests;
};

class QuestWorld : public pb::test::TestWorld {
  public:
    explicit QuestWorld(uint64_t seed = 7);

    // Builds the scene with `quests` quests and starts it; `tweak` sets fields before start-up.
    QuestManager& start(int quests, const std::function<void(QuestManager&)>& tweak = {});
    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true);
    bool shown(const char* field) const;

    Database db;
    PrefStore prefs;
    WalletStore wallet;
    FakeScenes scenes;
    GameObject* player = nullptr;
    QuestManager* qm = nullptr;
    std::vector<GameObject*> batch;
};

}  // namespace pb::game::test
