#pragma once
// The level-selection manager: builds one button per level of the chosen world, keeps that
// world's progress (unlocked levels and stars) in its progress file ("Village.dat", "City.dat"
// in the data folder) and records a level the quest manager reports as completed.
//
// The first instance lives on across scene loads as `ins`, so the game scene can report to it.
// Each later level-selection screen brings a new instance that builds its buttons, hands the
// shared one its settings and the world chosen now, and goes at the end of the frame. The shared
// one follows "Mode" again before recording a completion, so a level is always written to the
// file of the world it was played in.
//
// The working copy always covers every level of the world: a record written for fewer levels
// gains locked levels (unlocked where the level before has stars), one written for more keeps
// its extra levels in the file untouched, and a null array reads as no progress on it.
//
// Saves go to the world's FileSaver, so a completion's frame never waits for the disk, and a load
// takes a save still on its way there before the file; a world without one (a bare test world)
// writes the file at once.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/type_builder.h"
#include "platform/formats/level_data_format.h"

namespace pb {
class ScrollRect;
class Transform;
}  // namespace pb

namespace pb::game {

class LevelManger : public Component {
  public:
    static inline LevelManger* ins = nullptr;

    // --- designer inputs ---
    std::string filename;
    int villagelevels = 0;
    int citylevels = 0;
    int TotalLevels = 0;
    Ref<GameObject> parentFirst;
    TemplateRef IconPrefab;
    std::string Home_scene_name;
    bool zigzag = false;
    bool icons = false;
    std::vector<std::string> icon;
    float offset = 0;
    // Taken from the same object when the scene does not name one.
    Ref<ScrollRect> scrollRect;

    // --- working copy of the record ---
    std::optional<LevelDataRecord> data;
    std::vector<int> Stars;
    int highScore = 0;
    std::vector<bool> Levels;
    bool IsGameStartedFirstTime = false;
    int currentLevel = 1;

    void Awake() override;
    void OnDestroy() override;

    void LevelCompleted(int star);
    void Completed(int star);
    void Reset();
    void MainMenu();
    void ScrollPosition(int level);
    void Save();
    void Load();

    // The progress of 1-based level `n`; false and 0 outside the world.
    bool unlocked(int n) const;
    int starsOf(int n) const;

  private:
    void readMode();
    void adoptScreen(const LevelManger& screen);
    void initProgress();
    void record(int n, int star);
    void recomputeCurrentLevel();
    void followMode();
    std::string filePath() const;
    void reload();
};

}  // namespace pb::game
