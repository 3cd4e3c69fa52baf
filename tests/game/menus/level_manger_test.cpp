/*
 * Checks how a world's level progress is read, shown on the level-selection screen, changed by
 * wins and written back to that world's .dat file. Most tests go through Screen, which runs the
 * full runtime: store a record, open the screen, complete a level, then compare the file with a
 * record built by progress(). The "Mode" preference picks the world and its file, and "Complete"
 * names the level a win belongs to, so both are set before the call that reads them. Two tests
 * build a bare manager instead, to choose the world's length or to hold back the disk.
 */
#include "game/menus/level_manger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runtime.h"
#include "game/menus/levels.h"
#include "platform/formats/level_progress_file.h"
#include "platform/storage/data_directory.h"
#include "platform/storage/database.h"
#include "platform/storage/file_saver.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "test_world.h"

namespace pb::game {
namespace {

// The real level-selection screen of the content folder over a temporary data folder.
struct Screen {
    pb::test::TempDir dir;
    // Declared after dir, so the runtime is built on an existing folder and is gone before that
    // folder is.
    std::unique_ptr<app::Runtime> rt;

    explicit Screen(const std::string& mode = "Village") {
        app::RuntimeOptions o;
        o.contentDir = PB_CONTENT_DIR;
        o.dataDir = dir.path();
        o.echoLog = false;
        rt = std::make_unique<app::Runtime>(o);
        // Set before any screen opens, because the mode decides which world's file the screen
        // reads.
        rt->prefs().setString("Mode", mode);
    }
    ~Screen() { rt.reset(); }
    Engine& engine() { return rt->engine(); }
    std::filesystem::path file(const std::string& world = "Village") { return dir.path() / (world + ".dat"); }
    void open() {
        rt->scenes().loadScene("LevelSelection");
        // Frames have to run before a test looks for buttons or expects the screen to have written
        // its record.
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.f / 60.f);
    }
    GameObject* button(int n) { return engine().find("Canvas/Scroll/Content/" + std::to_string(n)); }
    // False covers a missing button and a missing child as well as an inactive one. Only the
    // child's own active flag counts, not that of its parents.
    bool shown(int n, const std::string& child) {
        Transform* t = button(n) ? button(n)->transform().find(child) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    int starsShown(int n) {
        int s = 0;
        // Each bool adds 0 or 1, so Star1 and Star2 active with Star3 hidden gives 2.
        for (const char* star : {"Star1", "Star2", "Star3"}) s += shown(n, star);
        return s;
    }
    bool usable(int n) { return button(n) && button(n)->getComponent<Button>()->interactable; }
    // Saves reach the disk on a worker; the test reads the file once they have.
    void flush() { rt->saver().flush(); }
    LevelDataRecord saved(const std::string& world = "Village") {
        flush();
        auto r = readLevelProgress(file(world));
        // A failed read fails the test here with its reason; the empty record returned below then
        // lets the test go on without touching an empty optional.
        EXPECT_EQ(r.status, LevelProgressRead::Status::Read) << r.why;
        return r.record.value_or(LevelDataRecord{});
    }
    void write(const LevelDataRecord& r, const std::string& world = "Village") {
        // A save still queued from the screen would otherwise land later and overwrite the record
        // stored here.
        flush();
        saveLevelProgress(file(world), r);
    }
    // Plays level n as the game would report it: the level button's key, then the completion.
    void complete(int n) {
        // LevelCompleted is not told the level, so the key must be in place before the call. The
        // shared manager must exist too, which is why tests call open() first.
        rt->prefs().setInt("Complete", n);
        LevelManger::ins->LevelCompleted(3);
        frames(3);
    }
};

// Builds an expected or stored record: progress(5, 3, {3, 3}) gives stars 3, 3, 0, 0, 0 with
// levels 1 to 3 unlocked and 4 and 5 locked. The unlocked count must not exceed levels, since the
// loop indexes without a check.
LevelDataRecord progress(int levels, int unlocked, std::vector<int32_t> stars = {}) {
    LevelDataRecord r;
    stars.resize(static_cast<size_t>(levels), 0);
    r.Stars = stars;
    r.Levels = std::vector<bool>(static_cast<size_t>(levels), false);
    for (int i = 0; i < unlocked; ++i) (*r.Levels)[static_cast<size_t>(i)] = true;
    return r;
}

// The length of a world's level list as the shipped screen has it, so that these tests follow
// the content when a world's quest chain grows.
int shippedLevels(const char* field) {
    std::ifstream in(std::filesystem::path(PB_CONTENT_DIR) / "scenes" / "LevelSelection.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    // Searches depth first, an object's own components before its children. A result of 0 means
    // not found, so the callers keep looking; the std::function gives the lambda a name it can
    // call itself by.
    std::function<int(const nlohmann::json&)> find = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelManger") return c.value(field, 0);
        for (const auto& child : o.value("children", nlohmann::json::array()))
            if (int n = find(child)) return n;
        return 0;
    };
    for (const auto& o : scene.at("objects"))
        if (int n = find(o)) return n;
    return 0;
}
// Computed during static initialisation, normally before any test runs. A missing or malformed
// scene file makes the parse throw, which ends the program at that point.
const int kVillage = shippedLevels("villagelevels");
const int kCity = shippedLevels("citylevels");

TEST(LevelManger, FreshInstallUnlocksOnlyLevelOneWithTheMarker) {
    Screen s;
    s.open();
    ASSERT_TRUE(LevelManger::ins);
    // No level has been completed yet, so this also shows that opening the screen by itself writes
    // the first record.
    EXPECT_EQ(s.saved(), progress(kVillage, 1));
    EXPECT_TRUE(s.usable(1));
    EXPECT_TRUE(s.shown(1, "Current"));
    EXPECT_FALSE(s.shown(1, "Lock"));
    EXPECT_TRUE(s.shown(1, "LevelNo"));
    for (int n = 2; n <= kVillage; ++n) {
        EXPECT_FALSE(s.usable(n)) << n;
        EXPECT_TRUE(s.shown(n, "Lock")) << n;
        EXPECT_FALSE(s.shown(n, "Current")) << n;
    }
    EXPECT_EQ(s.button(1)->getComponent<Image>()->sprite, "level_village");
    EXPECT_FALSE(s.button(kVillage + 1));
}

TEST(LevelManger, CompletingTheLastUnlockedLevelMovesTheMarkerOn) {
    Screen s;
    // Levels 1 and 2 are won and level 3 is open without stars, which makes 3 the current level.
    s.write(progress(kVillage, 3, {3, 3}));
    s.open();
    EXPECT_EQ(LevelManger::ins->currentLevel, 3);
    s.complete(3);
    EXPECT_EQ(s.saved(), progress(kVillage, 4, {3, 3, 3}));
    EXPECT_EQ(LevelManger::ins->currentLevel, 4) << "recomputed after the completion";
    EXPECT_TRUE(s.shown(4, "Current"));
    EXPECT_EQ(s.starsShown(3), 3);
    EXPECT_TRUE(s.usable(4));
    EXPECT_FALSE(s.usable(5));
    // The list ends scrolled to the highest unlocked level.
    auto* scroll = s.engine().find("Canvas/Scroll")->getComponent<ScrollRect>();
    // The position is the number of levels before the highest unlocked one over the world's
    // length: with level 4 open in a world of 20 it would be 3 / 20 = 0.15.
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition, 3.f / static_cast<float>(kVillage));

    // Replaying level 1 keeps level 4 the highest and gives level 1 three stars.
    s.write(progress(kVillage, 4, {0, 3, 3}));
    s.open();
    s.complete(1);
    EXPECT_EQ(s.saved(), progress(kVillage, 4, {3, 3, 3}));
    EXPECT_EQ(LevelManger::ins->currentLevel, 4);

    // Completed records the highest unlocked level.
    LevelManger::ins->Completed(3);
    s.frames(3);
    // "Complete" still holds 1 from the replay, yet level 4 gets the stars and level 5 opens, so
    // Completed goes by the current level and not by the key.
    EXPECT_EQ(s.saved(), progress(kVillage, 5, {3, 3, 3, 3}));
}

TEST(LevelManger, EveryLevelUnlockedLeavesTheFileAlone) {
    Screen s;
    s.write(progress(kVillage, kVillage, {3, 3, 3}));
    s.open();
    // The time catches a rewrite with identical content, which the byte comparison below cannot
    // see.
    const auto before = std::filesystem::last_write_time(s.file());
    std::ifstream in(s.file(), std::ios::binary);
    std::stringstream was;
    was << in.rdbuf();
    s.complete(kVillage);
    // Without this a save still waiting on the worker could land after the comparison and go
    // unnoticed.
    s.flush();
    std::ifstream again(s.file(), std::ios::binary);
    std::stringstream now;
    now << again.rdbuf();
    EXPECT_EQ(now.str(), was.str());
    EXPECT_EQ(std::filesystem::last_write_time(s.file()), before);
}

// "Complete" outside the level list (0 before any level was chosen, past the world) records nothing.
TEST(LevelManger, CompleteOutsideTheListRecordsNothing) {
    for (int n : {0, -1, kVillage, kVillage + 1, 1000}) {
        // A new screen and folder for each number, so that one case's record cannot carry over
        // into the next.
        Screen s;
        s.open();
        s.complete(n);
        auto r = s.saved();
        if (n == kVillage)
            r.Stars->at(static_cast<size_t>(kVillage - 1)) =
                0;  // the last level's stars may be set; nothing is unlocked
        EXPECT_EQ(r, progress(kVillage, 1)) << n;
    }
}

TEST(LevelManger, TwoWorldsKeepSeparateFilesAndACityWinGoesToCityDat) {
    Screen s("Village");
    s.open();
    s.complete(1);
    EXPECT_EQ(s.saved("Village"), progress(kVillage, 2, {3}));
    // The player goes to the city; the manager from the village screen is still the shared one.
    s.rt->prefs().setString("Mode", "City");
    s.open();
    EXPECT_EQ(s.saved("City"), progress(kCity, 1));
    // Level 1 has three stars in the village, so a zero here shows that the city's buttons are
    // filled from the city's own record.
    EXPECT_EQ(s.starsShown(1), 0);
    EXPECT_TRUE(s.shown(1, "Current"));
    EXPECT_EQ(s.button(1)->getComponent<Image>()->sprite, "level_city");
    s.complete(1);
    EXPECT_EQ(s.saved("City"), progress(kCity, 2, {3}));
    EXPECT_EQ(s.saved("Village"), progress(kVillage, 2, {3}));
    // A world chosen without the level screen (straight to the game) still records there.
    s.rt->prefs().setString("Mode", "Village");
    // The screen still shows the city, as open() was not called again. The win must therefore
    // follow the mode as it stands at completion, not the world last loaded.
    s.complete(2);
    EXPECT_EQ(s.saved("Village"), progress(kVillage, 3, {3, 3}));
    EXPECT_EQ(s.saved("City"), progress(kCity, 2, {3}));
}

TEST(LevelManger, RecordsOfAnotherLengthOrWithNullArraysAreRead) {
    // Each case is stored before the screen opens, then its current level is won once. A shorter
    // record grows to the world's length when saved, while a longer one keeps its length and only
    // the current level is capped at the world's last.
    struct Case {
        const char* name;
        LevelDataRecord stored;
        int currentLevel;
        LevelDataRecord afterWin;  // after completing the current level
    } cases[] = {
        // Five levels read into a longer world: level 6 opens because level 5 was won.
        {"5 of the world, all won", progress(5, 5, {3, 3, 3, 3, 3}), 6,
         progress(kVillage, 7, {3, 3, 3, 3, 3, 3})},
        {"5 of the world, level 3 open", progress(5, 3, {3, 3}), 3, progress(kVillage, 4, {3, 3, 3})},
        // A longer record than the world: the extra levels stay in the file as they were.
        {"longer than the world",
         progress(kVillage + 10, kVillage + 2, std::vector<int32_t>(static_cast<size_t>(kVillage + 1), 3)),
         kVillage,
         progress(kVillage + 10, kVillage + 2, std::vector<int32_t>(static_cast<size_t>(kVillage + 1), 3))},
        {"null stars",
         [] {
             // Missing stars count as zeros: level 1 stays at 0 although level 2 is open, and the
             // win gives level 2 its three.
             auto r = progress(kVillage, 2);
             r.Stars.reset();
             return r;
         }(),
         2, progress(kVillage, 3, {0, 3})},
        {"null levels",
         [] {
             // With no unlock list the stars have to tell what is open: level 1 has stars, so
             // levels 1 and 2 count as unlocked.
             auto r = progress(kVillage, 0, {3});
             r.Levels.reset();
             return r;
         }(),
         2, progress(kVillage, 3, {3, 3})},
        {"both null",
         [] {
             // With neither array the record reads like a new one, with level 1 as the only open
             // level.
             LevelDataRecord r;
             return r;
         }(),
         1, progress(kVillage, 2, {3})},
    };
    for (const auto& c : cases) {
        Screen s;
        s.write(c.stored);
        s.open();
        EXPECT_EQ(LevelManger::ins->currentLevel, c.currentLevel) << c.name;
        EXPECT_TRUE(s.shown(c.currentLevel, "Current")) << c.name;
        s.complete(c.currentLevel);
        EXPECT_EQ(s.saved(), c.afterWin) << c.name;
    }
}

// Without a screen: a manager of a world of `levels` over a stored record, as the game scene has it.
TEST(LevelManger, FiveLevelsIntoTwentyAndTwentyIntoFive) {
    // In the third case nine levels are open in the record but the world has five, so the current
    // level is 5 and winning it changes nothing. In the fourth the win opens level 4, and the
    // record keeps its twenty entries.
    struct Case {
        int world;
        LevelDataRecord stored;
        int currentLevel;
        LevelDataRecord afterWin;
    } cases[] = {
        {20, progress(5, 5, {3, 3, 3, 3, 3}), 6, progress(20, 7, {3, 3, 3, 3, 3, 3})},
        {20, progress(5, 2, {3}), 2, progress(20, 3, {3, 3})},
        {5, progress(20, 9, {3, 3, 3, 3, 3, 3, 3, 3}), 5, progress(20, 9, {3, 3, 3, 3, 3, 3, 3, 3})},
        {5, progress(20, 3, {3, 3}), 3, progress(20, 4, {3, 3, 3})},
    };
    for (const auto& c : cases) {
        pb::test::TestWorld w;
        Database db(w.dataDir.path() / "prefs.db", w.log());
        PrefStore prefs(db);
        DataDirectory dir(w.dataDir.path());
        w.engine.setService<PrefStore>(&prefs);
        w.engine.setService<DataDirectory>(&dir);
        prefs.setString("Mode", "City");
        // The file has to be there before goLive, since the current level is checked straight
        // afterwards with no frame in between.
        saveLevelProgress(w.dataDir.path() / "City.dat", c.stored);
        GameObject& go = w.engine.createDetached("Levels", nullptr, w.engine.activeSceneId());
        auto& lm = go.addComponent<LevelManger>();
        // Set while the object is still detached, so the manager starts with this world's length.
        lm.citylevels = c.world;
        w.engine.goLive({&go});
        EXPECT_EQ(lm.currentLevel, c.currentLevel) << c.world;
        // Holds even where the stored record has that level open, as with nine open levels in a
        // world of five.
        EXPECT_FALSE(lm.unlocked(c.world + 1));
        prefs.setInt("Complete", c.currentLevel);
        lm.LevelCompleted(3);
        // No FileSaver is registered in this world, so the file is read directly after the win
        // without a flush.
        auto r = readLevelProgress(w.dataDir.path() / "City.dat");
        EXPECT_EQ(r.record, c.afterWin) << c.world << " " << r.why;
    }
}

// The save goes to the disk on a worker: a completion's frame does not wait for it, and the
// progress read back before it lands is the one just won.
TEST(LevelManger, ACompletionNeverWaitsForTheDiskAndIsReadBackBeforeItLands) {
    pb::test::TestWorld w;
    Database db(w.dataDir.path() / "prefs.db", w.log());
    PrefStore prefs(db);
    DataDirectory dir(w.dataDir.path());
    // Acts as a gate for the disk: the saver's hook waits on it until the test sets the value.
    std::promise<void> diskFree;
    std::shared_future<void> free = diskFree.get_future().share();
    // A shared_future can be copied into the hook and waited on more than once, should several
    // files be written.
    FileSaver saver(w.engine, [free](const std::filesystem::path&) { free.wait(); });
    w.engine.setService<PrefStore>(&prefs);
    w.engine.setService<DataDirectory>(&dir);
    w.engine.setService<FileSaver>(&saver);
    prefs.setString("Mode", "Village");
    GameObject& go = w.engine.createDetached("Levels", nullptr, w.engine.activeSceneId());
    auto& lm = go.addComponent<LevelManger>();
    lm.villagelevels = 10;
    w.engine.goLive({&go});
    prefs.setInt("Complete", 1);
    lm.LevelCompleted(3);
    // The gate is still closed, so a frame that waited for the write would hang here.
    w.frames(5);
    EXPECT_FALSE(std::filesystem::exists(w.dataDir.path() / "Village.dat")) << "the disk is still busy";
    // The file does not exist yet, so the record can only come from the save that is still
    // pending.
    lm.Load();
    ASSERT_TRUE(lm.data);
    EXPECT_EQ(*lm.data, progress(10, 2, {3}));
    // Must come before the flush, which would otherwise wait for a write that cannot proceed.
    diskFree.set_value();
    saver.flush();
    EXPECT_EQ(readLevelProgress(w.dataDir.path() / "Village.dat").record, progress(10, 2, {3}));
}

TEST(LevelManger, ResetStartsTheWorldAfreshAtTheNextScreen) {
    Screen s;
    s.write(progress(kVillage, 6, {3, 3, 3, 3, 3}));
    s.open();
    LevelManger::ins->Reset();
    auto r = progress(kVillage, 1);
    r.IsGameStartedFirstTime = true;
    // Read before any further frame runs, because the reloaded screen replaces this flagged record
    // with a plain one.
    EXPECT_EQ(s.saved(), r);
    EXPECT_EQ(LevelManger::ins->currentLevel, 1);
    s.frames(3);  // the screen reloads
    EXPECT_EQ(s.saved(), progress(kVillage, 1)) << "the flag asks for a fresh record, written at once";
    EXPECT_TRUE(s.shown(1, "Current"));
    EXPECT_FALSE(s.usable(2));
}

TEST(LevelManger, DamagedFileIsKeptAsideAndTheWorldStartsAfresh) {
    Screen s;
    // The explicit length keeps the zero bytes; without it the string would end at the first one
    // and the file would be empty. The temporary stream closes at the end of the statement, so the
    // bytes are on file before the screen opens.
    std::ofstream(s.file(), std::ios::binary) << std::string("\0\1\0\0\0", 5);
    s.open();
    EXPECT_TRUE(std::filesystem::exists(s.dir.path() / "Village.dat.damaged-1"));
    EXPECT_EQ(s.saved(), progress(kVillage, 1));
    EXPECT_TRUE(
        s.engine().log().contains("kept aside as " + (s.dir.path() / "Village.dat.damaged-1").string()));
}

TEST(LevelManger, PlayStoresTheLevelAndOpensLoading) {
    Screen s;
    s.write(progress(kVillage, 7));
    s.open();
    ASSERT_TRUE(s.button(7)->getComponent<Button>()->press());
    EXPECT_EQ(s.rt->prefs().getInt("CurrentLevel"), 7);
    // The same key that LevelCompleted reads later, so choosing a level here settles which one a
    // win is recorded for.
    EXPECT_EQ(s.rt->prefs().getInt("Complete"), 7);
    // Tried before the next frame, while the level screen and its buttons are still there.
    EXPECT_FALSE(s.button(8)->getComponent<Button>()->press()) << "a locked level cannot be chosen";
    s.frames(1);
    EXPECT_EQ(s.rt->scenes().activeSceneName(), "Loading");
}

// The picture layout: each button shows its level's picture from the manager's list.
TEST(LevelManger, PictureLayoutShowsEachLevelsPicture) {
    Screen s;
    s.open();
    LevelManger& lm = *LevelManger::ins;
    lm.icons = true;
    lm.icon = {"pic1", "pic2"};
    // The object's name is its level number: "2" counts from one, so it takes the second entry of
    // the list, at index 1.
    GameObject& b = s.engine().createObject("2");
    b.addComponent<Image>();
    auto& levels = b.addComponent<Levels>();
    // The button serves as its own icon target, so the picture ends up in the Image added above.
    levels.ButtonIcon = &b;
    s.frames(1);
    EXPECT_EQ(b.getComponent<Image>()->sprite, "pic2");
}

}  // namespace
}  // namespace pb::game
