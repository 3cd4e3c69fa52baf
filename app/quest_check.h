#pragma once
// The check of every quest table in the content's scenes, run by `check-content`: each scene
// with a quest manager is loaded into a world of its own (with its nav mesh) and every quest is
// looked at as a player would need it: its targets reachable on the nav mesh from its start
// point, its spawners over the terrain, its reward item placed, and the animals or finds its
// kind asks for present. Each error names the scene file, the quest index and the object.
#include <filesystem>
#include <string>
#include <vector>

namespace pb::app {

// The scene names (from `content/scenes`) whose files hold a QuestManager, in name order.
std::vector<std::string> questSceneNames(const std::filesystem::path& contentDir);

// Loads each quest scene in a throw-away data folder; nothing of the player's is touched.
std::vector<std::string> checkQuestTables(const std::filesystem::path& contentDir);

}  // namespace pb::app
