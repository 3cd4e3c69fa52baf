// The settings file: range-checked on read with faults naming the file and the key, kept aside
// when it is not a settings record, and saved atomically off the frame with the mix following.
#include "platform/storage/player_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "platform/core/log.h"
#include "platform/storage/file_saver.h"
#include "platform/storage/player_options.h"
#include "test_world.h"

namespace pb {
namespace {

// Runs one bad key at a time through a fresh record. Three things must hold for each: the call
// still succeeds, exactly one problem is noted, and the record stays equal to the defaults.
TEST(PlayerSettings, EachKeyOutOfRangeOrOfTheWrongKindKeepsItsDefaultAndIsNamed) {
    // The problem is matched as a substring, so a case may leave out the tail of the message, as
    // the height case does with its upper bound.
    struct Case {
        const char* json;
        const char* problem;
    } cases[] = {
        {R"({"width": 100})", "s.json: width: expected a whole number from 640 to 16384"},
        {R"({"width": 1280.5})", "s.json: width: expected a whole number"},
        {R"({"height": 99999999999})", "s.json: height: expected a whole number from 480"},
        {R"({"fullscreen": 1})", "s.json: fullscreen: expected true or false"},
        {R"({"drawDistance": 10})", "s.json: drawDistance: expected metres from 50 to 2000"},
        {R"({"masterVolume": 1.5})", "s.json: masterVolume: expected a level from 0 to 1"},
        {R"({"musicVolume": "loud"})", "s.json: musicVolume: expected a level from 0 to 1"},
        {R"({"effectsVolume": -0.1})", "s.json: effectsVolume: expected a level from 0 to 1"},
        {R"({"invertCamera": null})", "s.json: invertCamera: expected true or false"},
        {R"({"gamma": 2})", "s.json: gamma: not a setting of the game"},
    };
    // Comparing the JSON text of two records covers every key that toJson writes, so a bad value
    // landing in some other field shows up too.
    const PlayerSettings d;
    for (const auto& c : cases) {
        PlayerSettings s;
        std::vector<std::string> problems;
        // True means the text was a settings record, not that its values were good; a bad value is
        // told only through the problems list.
        EXPECT_TRUE(s.fromJson(c.json, "s.json", problems)) << c.json;
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(s.toJson(), d.toJson()) << c.json;
    }
    {
        // A number too large to hold is no settings record at all (found by fuzzing).
        PlayerSettings huge;
        std::vector<std::string> problems;
        // Here the result is false because the number spoils the parse itself, so the fault names
        // the file alone and not drawDistance.
        EXPECT_FALSE(
            huge.fromJson(R"({"drawDistance": 1988888888887777777E5555555554})", "s.json", problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("s.json: not JSON"), std::string::npos) << problems[0];
    }
    PlayerSettings s;
    std::vector<std::string> problems;
    // Three keys are good and only gamma is unknown, hence one problem and a width of 1920 instead
    // of the default.
    ASSERT_TRUE(s.fromJson(R"({"width": 1920, "height": 1080, "masterVolume": 0.25, "gamma": 1})", "s.json",
                           problems));
    EXPECT_EQ(s.width, 1920);
    EXPECT_FLOAT_EQ(s.masterVolume, 0.25f);
    EXPECT_EQ(problems.size(), 1u) << "a bad key does not spoil the good ones";
}

TEST(PlayerSettings, AFileThatIsNotASettingsRecordIsKeptAside) {
    test::TempDir dir;
    const auto file = dir.path() / "settings.json";
    Log log;
    log.setEcho(false);
    // This is well-formed JSON but an array, so it gets past the parser and fails on its shape.
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is loaded.
    std::ofstream(file) << "[\"not\", \"settings\"]";
    const PlayerSettings s = loadSettingsFile(file, log);
    EXPECT_EQ(s.toJson(), PlayerSettings().toJson());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json.damaged-1"));
    EXPECT_TRUE(log.contains(file.string() + ": expected a record of settings; kept as"));
    // Writes to the same path again, now a real record with one bad key: 5 is below the smallest
    // width of 640, while shadows must still be taken over.
    std::ofstream(file) << R"({"shadows": false, "width": 5})";
    const PlayerSettings partly = loadSettingsFile(file, log);
    EXPECT_FALSE(partly.shadows);
    EXPECT_TRUE(std::filesystem::exists(file)) << "a file with one bad key stays; only that key is ignored";
    EXPECT_TRUE(log.contains(file.string() + ": width: expected"));
}

// Two runs are played in one test: the inner block changes the options and ends, then new objects
// read the same folder.
TEST(PlayerOptions, ChangesSetTheMixAndSurviveARestart) {
    test::TempDir dir;
    test::TestWorld world;
    Log& log = world.log();
    {
        // Declared before the options, so it is destroyed after them. The block calls no flush and
        // relies on this end to get the last save written.
        FileSaver saver(world.engine);
        AudioMix mix;
        PlayerOptions options(log, mix);
        // The subfolder does not exist yet, so the save has to make it first.
        options.useFolder(dir.path() / "pawbound", saver);
        options.change([](PlayerSettings& s) {
            s.musicVolume = 0.3f;
            s.effectsVolume = 7;  // kept in range
            s.drawDistance = 1e9f;
        });
        EXPECT_FLOAT_EQ(mix.music, 0.3f);
        // A change made in code is clamped, 7 becoming 1, whereas an out-of-range value read from
        // a file falls back to its default.
        EXPECT_FLOAT_EQ(mix.effects, 1.f);
        EXPECT_EQ(options.settings().drawDistance, PlayerSettings::kMaxDrawDistance);
        options.rebind(0, PhysicalControl::key(KeyCode::I));
        // The run ends with the saver, which writes what it was given, folder and all.
    }
    FileSaver saver(world.engine);
    // A new mix, so the 0.3 found in it below can only have come from the file by way of
    // useFolder.
    AudioMix mix;
    PlayerOptions again(log, mix);
    again.useFolder(dir.path() / "pawbound", saver);
    EXPECT_FLOAT_EQ(again.settings().musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(mix.music, 0.3f);
    EXPECT_EQ(again.bindings().describe(0), "I");
    EXPECT_FALSE(log.contains("could not write"));
    // A headless run keeps its options in memory and writes nothing.
    AudioMix quiet;
    // No useFolder call is made, so there is no folder; a change must still reach the mix, and
    // flush must return with nothing to write.
    PlayerOptions memory(log, quiet);
    memory.change([](PlayerSettings& s) { s.masterVolume = 0; });
    memory.flush();
    EXPECT_FLOAT_EQ(quiet.master, 0.f);
    EXPECT_FALSE(memory.folder());
}

TEST(PlayerOptions, SavesWaitForNoFrameAndOnlyTheLastChangeIsWritten) {
    test::TempDir dir;
    test::TestWorld world;
    std::promise<void> go;
    // A shared future can be copied, so the saver's callback holds its own copy.
    std::shared_future<void> free = go.get_future().share();
    // The callback holds up the write until the promise is set, which stands in for a very slow
    // disk.
    FileSaver saver(world.engine, [free](const std::filesystem::path&) { free.wait(); });
    AudioMix mix;
    PlayerOptions options(world.log(), mix);
    options.useFolder(dir.path(), saver);
    for (float v : {0.1f, 0.2f, 0.3f}) options.change([v](PlayerSettings& s) { s.musicVolume = v; });
    world.frames(2);  // the worker is held: frames go on
    // Nothing may be on disk yet; a file here would mean the hold did not work and the frames
    // above proved nothing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
    // Has to come before flush, which would otherwise wait for a write that is still held.
    go.set_value();
    options.flush();
    AudioMix after;
    PlayerOptions reread(world.log(), after);
    // Reads the file back after 0.1, 0.2 and 0.3 were set in turn; an older save landing last
    // would show as 0.1 or 0.2.
    reread.useFolder(dir.path(), saver);
    EXPECT_FLOAT_EQ(reread.settings().musicVolume, 0.3f);
}

TEST(PlayerOptions, ASaveThatCannotBeWrittenIsLoggedWithTheFile) {
    test::TempDir dir;
    // No folder can be made at a path that a regular file already holds, so this makes the save
    // fail even for a user with full rights.
    const auto blocked = dir.path() / "file";
    std::ofstream(blocked) << "x";  // a file where the folder should be
    test::TestWorld world;
    Log& log = world.log();
    FileSaver saver(world.engine);
    AudioMix mix;
    PlayerOptions options(log, mix);
    options.useFolder(blocked, saver);
    options.change([](PlayerSettings& s) { s.shadows = false; });
    options.flush();
    // The write fails off this thread, so its log lines are collected after the flush and before
    // the search.
    log.takeOtherThreadsLines();
    EXPECT_TRUE(log.contains(blocked.string() + ": the settings folder cannot be made"));
    EXPECT_TRUE(log.contains("could not write " + (blocked / "settings.json").string()))
        << "the fault names the file";
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked)) << "and nothing of the player's was moved";
}

}  // namespace
}  // namespace pb
