/*
 * Keeps the level progress of the current world in one instance that outlives its scene. Each
 * level screen brings its own copy, which builds the level buttons; when a shared instance exists,
 * the copy hands its settings over and is destroyed. Progress goes from the file or a pending save
 * into data, and from there into the working lists Stars and Levels. Changes are made in those
 * lists, written back by Save, and followed by a scene reload.
 */
#include "game/menus/level_manger.h"

#include <algorithm>
#include <iostream>

#include "game/quests/saved_keys.h"
#include "platform/core/engine.h"
#include "platform/formats/level_progress_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/data_directory.h"
#include "platform/storage/file_saver.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/scroll_rect.h"

namespace pb::game {

// A mode other than the two below leaves filename and TotalLevels as they were.
void LevelManger::readMode() {
    PrefStore* p = engine().service<PrefStore>();
    const std::string mode = p ? p->getString(keys::Mode, "") : "";
    if (mode == "City") {
        TotalLevels = citylevels;
        filename = "City";
    } else if (mode == "Village") {
        TotalLevels = villagelevels;
        filename = "Village";
    }
    // TotalLevels is cast to size_t further down, where a negative number would turn into a huge
    // size.
    TotalLevels = std::max(TotalLevels, 0);
}

void LevelManger::Awake() {
    if (!scrollRect) scrollRect = gameObject().getComponent<ScrollRect>();
    readMode();
    LevelManger* shared = ins && ins != this ? ins : nullptr;
    if (shared) {
        // The object goes at the end of the frame, so the rest of Awake can still build the
        // buttons and pass this copy's settings on.
        engine().destroy(gameObject());
    } else {
        ins = this;
        engine().dontDestroyOnLoad(gameObject());
    }
    SceneLoader* loader = engine().service<SceneLoader>();
    Transform* parent = parentFirst ? &parentFirst->transform() : nullptr;
    // The level loop runs once per layout switched on. With both on and 10 levels it makes 20
    // buttons under the same parent, named 1 to 10 twice.
    for (int layout = 0; layout < (zigzag ? 1 : 0) + (icons ? 1 : 0); ++layout)
        for (int n = 1; n <= TotalLevels && loader && IconPrefab; ++n)
            if (GameObject* button = loader->instantiate(IconPrefab, Vec3{}, Quat::identity(), parent)) {
                button->setName(std::to_string(n));
                button->transform().setLocalScale(Vec3::one());
            }
    // The buttons of this screen read the shared instance, which takes this screen's world.
    if (shared) {
        // The settings have to arrive before initProgress, because filename decides which file is
        // read and TotalLevels how many levels are covered.
        shared->adoptScreen(*this);
        shared->initProgress();
    } else {
        initProgress();
    }
}

void LevelManger::OnDestroy() {
    if (ins == this) ins = nullptr;
}

// Copies settings but no progress, which initProgress reads afresh afterwards.
void LevelManger::adoptScreen(const LevelManger& screen) {
    filename = screen.filename;
    villagelevels = screen.villagelevels;
    citylevels = screen.citylevels;
    TotalLevels = screen.TotalLevels;
    Home_scene_name = screen.Home_scene_name;
    zigzag = screen.zigzag;
    icons = screen.icons;
    icon = screen.icon;
    offset = screen.offset;
    // The screen's scroll view lives in its scene, not on the object about to go.
    if (screen.scrollRect && &screen.scrollRect->gameObject() != &screen.gameObject())
        scrollRect = screen.scrollRect;
}

// An empty result means there is no usable file. Load and Save both stop on it, so progress then
// lives in memory alone. A name the data directory rejects with invalid_argument is treated the
// same way.
std::string LevelManger::filePath() const {
    const DataDirectory* dir = engine().service<DataDirectory>();
    if (!dir || filename.empty()) return {};
    try {
        return dir->path(filename + ".dat").string();
    } catch (const std::invalid_argument&) {
        return {};
    }
}

// When nothing can be read, data keeps its earlier content, so a caller that wants to notice a
// missing file must clear it first, as initProgress does.
void LevelManger::Load() {
    const std::string path = filePath();
    if (path.empty()) return;
    // A save still on its way to the disk is the newest progress, and the file an older one.
    if (FileSaver* saver = engine().service<FileSaver>())
        if (auto bytes = saver->pending(path)) {
            if (auto r = decodeLevelData(*bytes)) data = std::move(r);
            // Returns even if the pending bytes do not decode, so the older file is not read in
            // their place.
            return;
        }
    if (auto r = loadLevelProgress(path, engine().log())) data = std::move(r);
}

void LevelManger::Save() {
    if (!data) return;
    // Both lists are stored at the length of the longer one: 5 star entries and 7 level entries
    // are written as 7 and 7, padded with 0 and false.
    const int32_t n = static_cast<int32_t>(std::max(Stars.size(), Levels.size()));
    data->Stars = std::vector<int32_t>(Stars.begin(), Stars.end());
    data->Stars->resize(static_cast<size_t>(n), 0);
    data->highScore = highScore;
    data->Levels = Levels;
    data->Levels->resize(static_cast<size_t>(n), false);
    data->IsGameStartedFirstTime = IsGameStartedFirstTime;
    // data is already up to date at this point, so it matches the working lists even when there is
    // no path to write to.
    const std::string path = filePath();
    if (path.empty()) return;
    // The worker replaces the file and warns when it cannot; the working copy stays either way.
    if (FileSaver* saver = engine().service<FileSaver>()) {
        saver->save(path, encodeLevelData(*data));
        return;
    }
    try {
        saveLevelProgress(path, *data);
    } catch (const std::exception& e) {
        // The working copy stays; the next save tries again.
        engine().log().warning(std::string("level progress not saved: ") + e.what());
    }
}

void LevelManger::initProgress() {
    // Cleared so that progress of the world loaded before is not taken for this one's when this
    // one has no file.
    data.reset();
    Load();
    // The flag is also true after Reset, so the next pass through here replaces the cleared record
    // with a fresh one whose first level is open.
    if (!data || data->IsGameStartedFirstTime) {
        LevelDataRecord fresh;
        fresh.Stars = std::vector<int32_t>(static_cast<size_t>(TotalLevels), 0);
        fresh.Levels = std::vector<bool>(static_cast<size_t>(TotalLevels), false);
        if (TotalLevels > 0) (*fresh.Levels)[0] = true;
        data = fresh;
        Stars.assign(fresh.Stars->begin(), fresh.Stars->end());
        Levels = *fresh.Levels;
        highScore = 0;
        IsGameStartedFirstTime = false;
        Save();
        // If this read finds nothing, data still holds the record just built, so the uses of data
        // below are valid either way.
        Load();
    }
    Stars.clear();
    if (data->Stars) Stars.assign(data->Stars->begin(), data->Stars->end());
    Levels = data->Levels.value_or(std::vector<bool>{});
    highScore = data->highScore;
    IsGameStartedFirstTime = data->IsGameStartedFirstTime;
    // Cover every level of the world; what lies beyond it stays as it was.
    const size_t n = std::max({Stars.size(), Levels.size(), static_cast<size_t>(TotalLevels)});
    const size_t stored = Levels.size();
    Stars.resize(n, 0);
    Levels.resize(n, false);
    if (n > 0) Levels[0] = true;
    // Levels missing from the stored list are opened by the stars of the level before. With 3
    // levels stored, stars 3, 2, 1 and 5 levels in the world, index 3 opens because Stars[2] is 1,
    // and index 4 stays closed because Stars[3] is 0. Starting at 1 or later keeps i - 1 in range.
    for (size_t i = std::max<size_t>(stored, 1); i < n; ++i) Levels[i] = Stars[i - 1] > 0;
    recomputeCurrentLevel();
    if (filename == "Time Trial" || filename == "MultiPlayer")
        if (PrefStore* p = engine().service<PrefStore>()) p->setInt(filename, currentLevel);
}

// Takes the last open level, not the number of open ones: open, closed, open gives 3. Entries
// stored beyond TotalLevels are left out, and 1 is the result when none is open.
void LevelManger::recomputeCurrentLevel() {
    currentLevel = 1;
    const size_t inWorld = std::min(Levels.size(), static_cast<size_t>(TotalLevels));
    for (size_t i = 0; i < inWorld; ++i)
        if (Levels[i]) currentLevel = static_cast<int>(i) + 1;
}

// Level numbers count from 1 while the lists count from 0, so level n is at index n - 1.
bool LevelManger::unlocked(int n) const {
    return n >= 1 && n <= TotalLevels && static_cast<size_t>(n) <= Levels.size() &&
           Levels[static_cast<size_t>(n - 1)];
}

int LevelManger::starsOf(int n) const {
    if (n < 1 || n > TotalLevels || static_cast<size_t>(n) > Stars.size()) return 0;
    return Stars[static_cast<size_t>(n - 1)];
}

// The shared instance outlives scenes, so the stored mode may have changed since its progress was
// read. The working lists are read again just when the file name differs.
void LevelManger::followMode() {
    const std::string before = filename;
    readMode();
    if (filename != before) {
        engine().log().event("level progress follows the world to " + filename);
        initProgress();
    }
}

void LevelManger::record(int n, int star) {
    followMode();
    if (currentLevel < TotalLevels) {
        star = std::clamp(star, 0, kMaxLevelStars);
        // n counts from 1, so index n is the level after the finished one. Finishing level 3 opens
        // index 3, which is level 4, and puts the stars at index 2. For n = 0 no stars are
        // written, and for n equal to TotalLevels no further level is opened.
        if (n >= 0 && n < TotalLevels && static_cast<size_t>(n) < Levels.size())
            Levels[static_cast<size_t>(n)] = true;
        if (n - 1 >= 0 && n - 1 < TotalLevels && static_cast<size_t>(n - 1) < Stars.size())
            Stars[static_cast<size_t>(n - 1)] = star;
        recomputeCurrentLevel();
        Save();
        engine().log().event(filename + " level " + std::to_string(n) + " completed with " +
                             std::to_string(star) + " stars; level " + std::to_string(currentLevel) +
                             " is the highest unlocked");
    }
    reload();
}

void LevelManger::LevelCompleted(int star) {
    PrefStore* p = engine().service<PrefStore>();
    // The finished level is taken from the preferences; without a stored value it is 0.
    record(p ? p->getInt(keys::Complete, 0) : 0, star);
}

// Credits the highest unlocked level, unlike LevelCompleted, which reads the level number from the
// preferences.
void LevelManger::Completed(int star) {
    engine().log().info("completed level " + std::to_string(currentLevel));
    record(currentLevel, star);
}

void LevelManger::Reset() {
    // Comes first so that the world now selected is cleared, not the one loaded earlier.
    followMode();
    std::fill(Stars.begin(), Stars.end(), 0);
    std::fill(Levels.begin(), Levels.end(), false);
    if (!Levels.empty()) Levels[0] = true;
    highScore = 0;
    IsGameStartedFirstTime = true;
    // Save does nothing without a record, so an empty one is put in place for it to fill from the
    // cleared lists.
    data = LevelDataRecord{};
    recomputeCurrentLevel();
    Save();
    engine().log().event(filename + " level progress reset");
    reload();
}

void LevelManger::reload() {
    if (SceneControl* s = engine().scenes()) s->reloadActiveScene();
}

void LevelManger::MainMenu() {
    if (SceneControl* s = engine().scenes()) s->loadScene(Home_scene_name);
}

void LevelManger::ScrollPosition(int level) {
    if (!scrollRect || TotalLevels <= 0) return;
    // Both numbers are cast so the division keeps its fraction: level 5 of 20 with offset 0.1
    // gives 0.35, where whole-number division would give 0.1.
    scrollRect->setHorizontalNormalizedPosition(offset +
                                                static_cast<float>(level) / static_cast<float>(TotalLevels));
}

static const bool registered = registerComponent<LevelManger>("LevelManger", [](TypeBuilder<LevelManger>& t) {
    t.field("filename", &LevelManger::filename)
        .field("villagelevels", &LevelManger::villagelevels)
        .field("citylevels", &LevelManger::citylevels)
        .field("TotalLevels", &LevelManger::TotalLevels)
        .field("parentFirst", &LevelManger::parentFirst)
        .field("IconPrefab", &LevelManger::IconPrefab)
        .field("Home_scene_name", &LevelManger::Home_scene_name)
        .field("zigzag", &LevelManger::zigzag)
        .field("icons", &LevelManger::icons)
        .field("icon", &LevelManger::icon)
        .field("offset", &LevelManger::offset)
        .field("scrollRect", &LevelManger::scrollRect);
    t.op("LevelCompleted", &LevelManger::LevelCompleted)
        .op("Completed", &LevelManger::Completed)
        .op("Reset", &LevelManger::Reset)
        .op("MainMenu", &LevelManger::MainMenu)
        .op("ScrollPosition", &LevelManger::ScrollPosition)
        .op("Save", &LevelManger::Save)
        .op("Load", &LevelManger::Load);
});

}  // namespace pb::game
