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

// The quest indexes (0-based places in the quest table) that code treats apart. The quest tables
// in content are built to match, so this is the one place where code and content meet.
namespace quests {
inline constexpr int kTutorial = 0;         // the village tutorial, while "Tutorial" is not set
inline constexpr int kBoneReward = 4;       // reward: the bones in the dog's mouth
inline constexpr int kHatNineReward = 7;    // reward: hat 9
inline constexpr int kMateWithHat = 10;     // its end reveals the mate wearing the hat
inline constexpr int kGuardedPoint = 11;    // an animal reaching the guarded point fails it
inline constexpr int kMealReward = 13;      // reward: a meal put before the dog
inline constexpr int kHatSevenReward = 19;  // reward: hat 7
inline constexpr int kFirstInsects = 20;    // spawned insects get their capsule collider on
inline constexpr int kLastInsects = 21;
// The young-care screen opens in these two quests; before them the care button says how many
// levels are left, from kCareClosed on it is unusable.
inline constexpr int kFirstCare = 5;
inline constexpr int kSecondCare = 15;
inline constexpr int kCareClosed = 16;
}  // namespace quests

// One cut scene of the quest manager's list: where it plays and what it shows.
struct cutSceneManager {
    int id = 0;
    int UseInLevel = 0;
    bool ForDailyMission = false;
    std::string Dialogues;
    Ref<GameObject> CutScene;
    bool UseAtLevelEnd = false;
};

// What a daily mission asks and pays, by the mission's quest index ("Current_DM"). The mission
// is won by defeating EnemyKillInLevel enemies (the quest's Targets when that is 0); the reward
// is added to the success score. Mission, when set, holds the mission's own content (animals,
// enemies, finds): shown when play starts and hidden at the end, as a quest's root is.
struct DailyMission {
    Ref<GameObject> Mission;
    int PlayerMaxLife = 250;
    std::string Objective;
    std::string TargetName;
    int MissionReward = 0;
    int EnemyKillInLevel = 0;
    int CheckPointsInLevel = 0;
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
