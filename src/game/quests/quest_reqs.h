#pragma once
// One quest of the quest chain and the kinds of quest.
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

enum class LevelType { None = 0, Herding = 1, Fight = 2, Scare = 3, Find = 4 };

struct QuestReqs {
    Ref<GameObject> Quest;
    LevelType QuestType = LevelType::None;
    Ref<GameObject> Dog_StartPoint;
    std::string QuestObjective;
    std::string TargetName;
    int Targets = 0;
    std::vector<Ref<GameObject>> NotDiableonend;
    std::vector<Ref<GameObject>> AnimalsInLevel;
    std::vector<Ref<GameObject>> AnimalPositions;
    bool Isanimalshowonmap = false;
    Ref<GameObject> TargetPosition;
    bool CanGetReward = false;
    Ref<GameObject> RewardItem;
};

// One cut scene of the quest manager's list: where it plays and what it shows.
struct cutSceneManager {
    int id = 0;
    int UseInLevel = 0;
    bool ForDailyMission = false;
    std::string Dialogues;
    Ref<GameObject> CutScene;
    bool UseAtLevelEnd = false;
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::LevelType> {
    static constexpr std::pair<game::LevelType, const char*> values[] = {
        {game::LevelType::None, "None"},
        {game::LevelType::Herding, "Herding"},
        {game::LevelType::Fight, "Fight"},
        {game::LevelType::Scare, "Scare"},
        {game::LevelType::Find, "Find"}};
};
}  // namespace pb
