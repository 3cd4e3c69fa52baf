/*
 * Checks the program's commands, its play scripts and its headless runs. Most tests call the
 * command line inside the test process and read its captured output; those about signals, the
 * environment or a full output start the built executable instead, and some go straight to the
 * script parser, the saved state or the headless player. Commands in a test share a temporary data
 * folder, so what one saves the next must read from disk. Refused arguments or settings are
 * expected to exit with 2, a command or run that fails with 1.
 */
#include "app/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/saved_state.h"
#include "platform/formats/level_progress_file.h"
#include "platform/render/tiny_model.h"
#include "platform/ui/scroll_rect.h"
#include "test_world.h"

namespace pb::app {
namespace {

// Runs one command in this process. The program name goes in before the pointers are collected,
// because an insertion moves the strings that argv points into. args is the function's own copy,
// so the pointers stay valid during the call.
int cli(std::vector<std::string> args) {
    args.insert(args.begin(), "pawbound");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runCli(static_cast<int>(argv.size()), argv.data());
}

TEST(PrefsCommand, SetGetAndListKeepTypesApart) {
    test::TempDir dir;
    std::string d = dir.path().string();
    // With no --type the value is an int, which is why "four" is refused below.
    ASSERT_EQ(cli({"prefs", "set", "Level", "4", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "DayNightTime", "0.5", "--type", "float", "--data-dir", d}), 0);
    // The key itself contains a space: "ItemId1 0" is one key, not a key and an index.
    ASSERT_EQ(cli({"prefs", "set", "ItemId1 0", "9", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "coins", "300", "--type", "fund", "--data-dir", d}), 0);
    EXPECT_NE(cli({"prefs", "set", "Level", "four", "--data-dir", d}), 0);

    // One capture spans the three commands, so each check below searches their joined output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli({"prefs", "get", "Level", "--data-dir", d}), 0);
    // HP was not saved, yet this succeeds: the game has a default of 75 for it, and the output
    // says so. NoSuchKey has neither a value nor a default and fails.
    EXPECT_EQ(cli({"prefs", "get", "HP", "--data-dir", d}), 0);
    EXPECT_EQ(cli({"prefs", "list", "--data-dir", d}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("4\n"), std::string::npos);
    EXPECT_NE(out.find("75 (default; not saved)"), std::string::npos);
    EXPECT_NE(out.find("DayNightTime (float) = 0.5"), std::string::npos);
    EXPECT_NE(out.find("ItemId1 0 (int) = 9"), std::string::npos);
    EXPECT_NE(out.find("fund coins = 300"), std::string::npos);
    EXPECT_NE(cli({"prefs", "get", "NoSuchKey", "--data-dir", d}), 0);
}

struct Captured {
    int code;
    std::string out, err;
};

// Runs one command and returns its exit code with both streams. GoogleTest allows one capture per
// stream at a time, so both are ended here before another call can start.
Captured captured(std::vector<std::string> args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = cli(std::move(args));
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr()};
}

TEST(ProgressCommand, ShowsChecksAndInstallsAWorldsFile) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // With no file in the data folder the command still reports on the world, but exits with 1.
    auto r = captured({"progress", "--data-dir", d});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Village.dat: no record"), std::string::npos) << r.out;

    // Entry i of both lists belongs to level i + 1: level 1 is open with 3 stars, level 2 is open
    // with none, and level 3 is locked. The printed lines are checked against this.
    LevelDataRecord rec;
    rec.Stars = std::vector<int32_t>{3, 0, 0};
    rec.Levels = std::vector<bool>{true, true, false};
    const auto good = dir.path() / "good.dat";
    saveLevelProgress(good, rec);
    r = captured({"progress", "--import", good.string(), "--world", "City", "--data-dir", d});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readLevelProgress(dir.path() / "City.dat").record, rec);
    r = captured({"progress", "--world", "City", "--data-dir", d});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("City.dat: 3 levels"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("level 1: unlocked, 3 stars\nlevel 2: unlocked, 0 stars\nlevel 3: locked, 0 stars\n"),
        std::string::npos)
        << r.out;

    // A damaged file installs nothing and leaves the world's file as it was.
    const auto bad = dir.path() / "bad.dat";
    // Cutting off the last byte gives a record that starts correctly and ends too early, so the
    // fault is found while decoding and the message can name the byte.
    std::string bytes = encodeLevelData(rec);
    std::ofstream(bad, std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    r = captured({"progress", "--import", bad.string(), "--world", "City", "--data-dir", d});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(bad.string() + ": at byte"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing installed"), std::string::npos) << r.err;
    EXPECT_EQ(readLevelProgress(dir.path() / "City.dat").record, rec);
    // Shown, not moved: reading is not the game's start.
    std::filesystem::copy_file(bad, dir.path() / "Village.dat");
    r = captured({"progress", "--data-dir", d});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Village.dat"));
    // Moon is not one of the worlds, and 30 February has the form of a date but is no day of the
    // calendar, so both are refused.
    EXPECT_NE(cli({"progress", "--world", "Moon", "--data-dir", d}), 0);
    EXPECT_EQ(cli({"play", "--headless", "--date", "2026-02-30", "--seconds", "0", "--data-dir", d}), 2);
}

// The day the game sees comes from --date, here through the main menu's daily reset.
TEST(PlayCommand, DateOptionSetsTheCalendarDay) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    ASSERT_EQ(cli({"prefs", "set", "Tutorial", "1", "--data-dir", d}), 0);
    // A run of 0.2 seconds is enough for the main menu to save the day. The next command reads it
    // back from the data folder.
    auto r = captured({"play", "--headless", "--date", "2031-05-05", "--seconds", "0.2", "--data-dir", d});
    ASSERT_EQ(r.code, 0) << r.err;
    r = captured({"prefs", "get", "C_Date", "--data-dir", d});
    // The output is compared whole: a default would carry the remark that it is not saved.
    EXPECT_EQ(r.out, "2031-05-05\n");
}

TEST(CommandLine, FaultsAreNamedAndExitWithTwo) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // Four settings files with one fault each: JSON that breaks off, text where a number belongs,
    // a misspelt key, and a number too large. 18446744073709551615 is the highest unsigned 64-bit
    // value, about twice what a signed one can hold.
    const std::string badJson = (dir.path() / "bad.json").string(),
                      badShape = (dir.path() / "shape.json").string(),
                      unknown = (dir.path() / "unknown.json").string(),
                      big = (dir.path() / "big.json").string();
    std::ofstream(badJson) << "{\"wallet\": ";
    std::ofstream(badShape) << R"({"wallet": {"startingBalance": {"coins": "lots"}}})";
    std::ofstream(unknown) << R"({"walet": {}})";
    std::ofstream(big) << R"({"wallet": {"startingBalance": {"coins": 18446744073709551615}}})";
    // Each error is a part of the message expected on standard error. The table covers a global
    // option before an unknown command, numbers with trailing letters, empty numbers and numbers
    // outside their type (1e39 is beyond the largest float, about 3.4e38). It also covers keys
    // whose type the game fixes, so Level cannot become a float, and options of bot that do not go
    // together.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"frob"}, "unknown command \"frob\""},
        {{"--seed", "3", "frob", "x"}, "unknown command \"frob\""},
        {{"prefs", "frob"}, "unknown prefs command \"frob\""},
        {{"prefs", "set", "Level", "7abc"}, "\"7abc\" is not a whole number"},
        {{"prefs", "set", "Level", "99999999999"}, "\"99999999999\" is not a whole number"},
        {{"prefs", "set", "Level", ""}, "\"\" is not a whole number"},
        {{"prefs", "set", "coins", "99999999999999999999", "--type", "fund"},
         "is not a whole number of at most 64"},
        {{"prefs", "set", "DayNightTime", "nan", "--type", "float"}, "\"nan\" is not a finite float"},
        {{"prefs", "set", "DayNightTime", "1e39", "--type", "float"}, "\"1e39\" is not a finite float"},
        {{"prefs", "set", "Level", "0.5", "--type", "float"},
         "the game keeps \"Level\" as int; it cannot hold float"},
        {{"prefs", "set", "Mode", "3"}, "the game keeps \"Mode\" as string"},
        {{"prefs", "list", "--config", (dir.path() / "none.json").string()},
         "none.json: no such settings file"},
        {{"prefs", "list", "--config", badJson}, "bad.json: not valid JSON"},
        {{"prefs", "list", "--config", badShape},
         "shape.json: wallet.startingBalance.coins: expected a whole number"},
        {{"prefs", "list", "--config", big},
         "big.json: wallet.startingBalance.coins: expected a whole number"},
        {{"prefs", "list", "--config", unknown}, "unknown.json: walet: not a setting of the game"},
        {{"check-content", "--config", unknown}, "unknown.json: walet: not a setting of the game"},
        {{"--seed", "12abc", "prefs", "list"}, "--seed: not a whole number"},
        {{"play", "--headless", "--seconds", "nan"}, "--seconds: not a number of seconds"},
        {{"bot"}, "bot needs --world Village|City, or --report"},
        {{"bot", "--world", "Town"}, "--world: Town not in"},
        {{"bot", "--world", "City", "--quest", "999"}, "--quest 999: the City has quests 1 to "},
        {{"bot", "--world", "City", "--quest", "0"}, "--quest: Value 0 not in range"},
        {{"bot", "--world", "City", "--seeds", "3"}, "--seeds and --out go with --report"},
        {{"bot", "--report", "--quest", "1"}, "--quest goes without it"},
    };
    for (auto& c : cases) {
        // The arguments are copied because the failure message still needs the original ones. The
        // data folder is added at the end, so the command must accept it after its own words.
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", d});
        auto r = captured(args);
        EXPECT_EQ(r.code, 2) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // Tested apart from the table, because the loop gives every row a valid data folder.
    auto r = captured({"prefs", "list", "--data-dir", ""});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--data-dir: must not be empty"), std::string::npos) << r.err;
    r = captured({"--version"});
    EXPECT_EQ(r.code, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the program's name.
    EXPECT_EQ(r.out.rfind("pawbound ", 0), 0u) << r.out;
}

TEST(PrefsCommand, GetReadsFundsDeleteRemovesAndListEscapes) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // The largest signed 64-bit number must come back digit for digit, which a detour through a
    // double or an int would spoil.
    ASSERT_EQ(cli({"prefs", "set", "coins", "9223372036854775807", "--type", "fund", "--data-dir", d}), 0);
    // The value holds a line break, an escape character and a backslash. Printed raw, its second
    // part would look like a saved fund of 999 on a line of its own, and the escape sequence would
    // reach the terminal.
    ASSERT_EQ(
        cli({"prefs", "set", "Note", "a\nfund cash = 999\x1b[2J\\", "--type", "string", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "Custom", "-2147483648", "--data-dir", d}), 0);

    auto r = captured({"prefs", "get", "coins", "--data-dir", d});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "9223372036854775807\n");
    r = captured({"prefs", "list", "--data-dir", d});
    // Each special character comes out as visible text: \n, \x1b and a doubled backslash. The real
    // line break at the end belongs to the list.
    EXPECT_NE(r.out.find("Note (string) = a\\nfund cash = 999\\x1b[2J\\\\\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nfund cash = 999"), std::string::npos) << "a value must not fake a line";

    // A key the game does not know takes its type from the value saved first, here the lowest int.
    // Another type is refused until the key is deleted, as the next steps do.
    r = captured({"prefs", "set", "Custom", "x", "--type", "string", "--data-dir", d});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("\"Custom\" holds int; delete it first"), std::string::npos) << r.err;
    EXPECT_EQ(cli({"prefs", "delete", "Custom", "--data-dir", d}), 0);
    EXPECT_EQ(cli({"prefs", "set", "Custom", "x", "--type", "string", "--data-dir", d}), 0);
    EXPECT_EQ(cli({"prefs", "delete", "Note", "--data-dir", d}), 0);
    r = captured({"prefs", "delete", "Note", "--data-dir", d});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("\"Note\" is not saved"), std::string::npos) << r.err;
    // Note has no default, so after its deletion there is nothing to show and the command fails.
    r = captured({"prefs", "get", "Note", "--data-dir", d});
    EXPECT_EQ(r.code, 1);
}

// The executable itself, through a shell, for what only a process shows: its exit status and
// its standard output going somewhere that cannot take it.
int shell(const std::string& command) {
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A shell that
    // did not exit normally gives -1, which no exit code from 0 to 255 can equal.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, AFullStandardOutputIsAnError) {
    test::TempDir dir;
    const std::string exe = PB_PAWBOUND_EXE, d = dir.path().string(), err = (dir.path() / "err.txt").string();
    // /dev/full can be opened, but writing to it fails for lack of space. With output this short
    // the failure may appear only when the buffer is flushed, so a command that ignores the result
    // of its last flush would still report success.
    for (const char* args : {"prefs list", "--version", "check-content", "prefs get HP"}) {
        EXPECT_EQ(shell(exe + " " + args + " --data-dir '" + d + "' >/dev/full 2>'" + err + "'"), 1) << args;
        // The shell empties this file at the start of each run, so it holds the message of the
        // current command only.
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("pawbound: cannot write to standard output"), std::string::npos)
            << args << ": " << text;
    }
}

// Starts headless play without a script, waits for its first scene, then stops it with `signal`.
TEST(CommandLine, ASignalEndsPlayWithTheWholeTimeline) {
    // Each signal gets its own process and data folder.
    for (int signal : {SIGINT, SIGTERM}) {
        test::TempDir dir;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child sends its standard output into the pipe and becomes the game. If that fails,
        // _exit ends it at once, without running the exit handlers and buffered output it shares
        // with the test process.
        if (pid == 0) {
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            close(pipeFds[1]);
            std::string d = dir.path().string();
            execl(PB_PAWBOUND_EXE, "pawbound", "play", "--headless", "--data-dir", d.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must close its copy of the write end. While one is open, read() never reports
        // the end, and the loop below would wait for ever after the game has stopped.
        close(pipeFds[1]);
        std::string out;
        char buf[4096];
        bool signalled = false;
        for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
            out.append(buf, static_cast<size_t>(n));
            // The search covers all output so far, since a read may end in the middle of the word.
            // The signal goes out once, after a scene has loaded, and the loop then reads on to
            // the end. This needs the game to flush its timeline as it goes: held back, the line
            // would not arrive and nothing would stop the run.
            if (!signalled && out.find("loaded\n") != std::string::npos) {
                kill(pid, signal);
                signalled = true;
            }
        }
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        // A process killed by the signal would fail here. The game has to catch it, finish its
        // timeline and exit by itself with 128 plus the signal's number: 130 for SIGINT and 143
        // for SIGTERM.
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        // Checked at the end of the text, so nothing may follow the closing line and the line must
        // be complete.
        EXPECT_TRUE(out.ends_with("stopped: interrupted by " + name + "\nend: scene \"MainMenu\", coins 0\n"))
            << out;
    }
}

TEST(SavedStateTest, OpensTheSavedValuesAndWalletWithoutAWorld) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    {
        // The 40 coins are a starting balance, given to a wallet that has no saved funds.
        SavedState saved(dir.path(), {{"coins", 40}}, log);
        EXPECT_EQ(saved.wallet().getFunds("coins"), 40);
        EXPECT_TRUE(saved.prefs().setInt("Level", 3));
        EXPECT_TRUE(saved.wallet().setFunds("cash", 7));
    }
    // The block above has ended the first object, and this one gets no starting balance, so the
    // values below can only come from the folder.
    SavedState again(dir.path(), {}, log);
    EXPECT_EQ(again.prefs().getInt("Level"), 3);
    EXPECT_EQ(again.wallet().getFunds("cash"), 7);
    EXPECT_TRUE(again.prefs().deleteKey("Level"));
    EXPECT_FALSE(again.prefs().hasKey("Level"));
}

TEST(PlayScript, MalformedLinesAreNamed) {
    // The name given to the parser and the line number open each message. Comments count as lines,
    // so the fault after "# fine" is at demo:2.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at x press A", "demo:1: \"x\" is not a time"},
        {"# fine\nat 1 jump", "demo:2: unknown verb \"jump\""},
        {"at 1 press", "demo:1: wrong number of words"},
        {"press A", "demo:1: expected \"at SECONDS VERB ...\""},
        {"at 1 pref bool X 1", "demo:1: pref takes int, float, string or fund"},
        {"at 1 expect text A \"open", "demo:1: unclosed quote"},
        {"at -1 quit", "demo:1: \"-1\" is not a time"},
        {"at 1 seed 5", "demo:1: seed is said at 0 only"},
        {"at 0 seed -3", "demo:1: \"-3\" is not a seed"},
        {"at 2 scene MainMenu", "demo:1: scene is said at 0 only"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "demo", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // The lines are written out of order. Parsing sorts them by time, so the expectation at 1
    // comes before the quit at 2. Quoted words stay one argument and lose their quotes; args[0] is
    // the kind of expectation, "text".
    auto ok = parseScript("at 2 quit\nat 1 expect text \"Canvas/A B\" \"two words\"", "demo", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->lines[0].verb, "expect");
    EXPECT_EQ(ok->lines[0].args[1], "Canvas/A B");
    EXPECT_EQ(ok->lines[0].args[2], "two words");
}

TEST(PlayScript, EveryNumberIsRangeCheckedAndEveryFaultNamed) {
    // Several rows sit just past a limit: 2147483648 is one more than the largest int, and 2027 is
    // no leap year, so it has no 29 February. Each kind of number that could be written as nan has
    // to refuse it by itself, because nan compares false with both ends of a range and slips
    // through a test for "too small or too large".
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at 0 pref int X 99999999999999999999",
         "demo:1: \"99999999999999999999\" is not a whole number from -2147483648"},
        {"at 0 pref int X 2147483648", "demo:1: \"2147483648\" is not a whole number"},
        {"at 0 pref int X 7abc", "demo:1: \"7abc\" is not a whole number"},
        {"at 0 pref fund coins 99999999999999999999",
         "demo:1: \"99999999999999999999\" is not a whole number from -9223372036854775808"},
        {"at 0 pref float X 1e400", "demo:1: \"1e400\" is not a number"},
        {"at 0 timescale 1e30", "demo:1: \"1e30\" is not a time scale from 0 to 100"},
        {"at 0 timescale -1", "demo:1: \"-1\" is not a time scale"},
        {"at 0 timescale nan", "demo:1: \"nan\" is not a time scale"},
        {"at 0 date 2027-02-29", "demo:1: \"2027-02-29\" is not a date YYYY-MM-DD"},
        {"at 0 date tomorrow", "demo:1: \"tomorrow\" is not a date"},
        {"at 1e400 quit", "demo:1: \"1e400\" is not a time in seconds"},
        {"at 90000 quit", "demo:1: \"90000\" is not a time in seconds from 0 to 86400"},
        {"at nan quit", "demo:1: \"nan\" is not a time"},
        {"at 0 send A Op 3000000000", "demo:1: \"3000000000\" is not a whole number"},
        {"at 0 send A Op 1e400", "demo:1: \"1e400\" is not a number"},
        {"at 0 expect coins 1.5", "demo:1: \"1.5\" is not a whole number"},
        {"at 0 expect coins >= 99999999999999999999",
         "demo:1: \"99999999999999999999\" is not a whole number"},
        {"at 0 expect coins > 5", "demo:1: expect coins takes N or >= N"},
        {"at 0 expect position A 1 2 nan 0.1", "demo:1: \"nan\" is not a number"},
        {"at 0 expect fill A 1 -0.1", "demo:1: \"-0.1\" is not a tolerance"},
        {"at 0 expect pref int K 1x", "demo:1: \"1x\" is not a whole number"},
        {"at 0 expect bogus", "demo:1: unknown expectation \"bogus\""},
        {"at 0 expect scene", "demo:1: expect scene takes 1 word"},
        {"at 0 scroll Canvas/Scroll 0 1e9", "demo:1: \"1e9\" is not a scroll step from -1000 to 1000"},
        {"at 0 scroll Canvas/Scroll nan 0", "demo:1: \"nan\" is not a scroll step"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "demo", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(parseScript("at x quit\nat 1 quit\nat 1 jump\n# note\nat 2 pref int X 1.5", "demo", error));
    EXPECT_EQ(error,
              "demo:1: \"x\" is not a time in seconds from 0 to 86400\n"
              "demo:3: unknown verb \"jump\"\n"
              "demo:5: \"1.5\" is not a whole number from -2147483648 to 2147483647");
    // A byte order mark and Windows line ends are accepted, as are the extreme values themselves.
    // The mark is a literal of its own because the "a" of "at" is a hexadecimal digit and would
    // otherwise be read as part of the last escape.
    auto bom = parseScript(
        "\xEF\xBB\xBF"
        "at 1 send A Op -2147483648\r\nat 2 pref fund coins 9223372036854775807",
        "demo", error);
    ASSERT_TRUE(bom) << error;
    EXPECT_EQ(bom->lines.size(), 2u);
}

// A content folder of one small scene, so that a run of minutes takes a moment.
struct TinyContent {
    TinyContent() {
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "project.json") << R"({"scenes": ["Map"]})";
        std::ofstream(dir.path() / "scenes" / "Map.json")
            << R"({"scene": "Map", "objects": [{"name": "Box"}]})";
    }
    // Content and saved data lie in separate folders, so a run writes nothing into the content it
    // reads.
    RuntimeOptions options() const {
        RuntimeOptions o;
        o.contentDir = dir.path();
        o.dataDir = data.path();
        o.echoLog = false;
        return o;
    }
    test::TempDir dir;
    test::TempDir data;
};

TEST(HeadlessPlay, ScriptRunsToItsLastLineOrSaysWhatSecondsCut) {
    // Without seconds the run ends at the script's last line. Each text in timeline has to appear
    // somewhere in the output.  An expectation that fails gives exit code 1, but one cut off by
    // seconds or by quit does not count: with a limit of 2, the lines at 75 and 80 are only
    // reported as not run. Coins are compared beyond the range of an int, so 2147483648 must
    // neither wrap round nor be cut. A send that finds no object or no operation is noted and the
    // run goes on.
    struct Case {
        const char* script;
        std::optional<double> seconds;
        int exitCode;
        std::vector<const char*> timeline;
    } cases[] = {
        {"at 0.5 expect scene Map\nat 75 expect coins 5",
         {},
         1,
         {"expect failed (line 2): coins are 0", "stopped: the script's last line ran"}},
        {"at 0.5 expect scene Map\nat 75 expect coins 5\nat 80 quit",
         2,
         0,
         {"stopped: --seconds 2 reached; 2 script lines not run, from line 2"}},
        {"at 1 expect coins >= 2147483648", {}, 1, {"expect failed (line 1): coins are 0"}},
        {"at 0 pref fund coins 9223372036854775807\nat 1 expect coins >= 2147483648",
         {},
         0,
         {"stopped: the script's last line ran", "coins 9223372036854775807"}},
        {"at 0 pref int X 2147483647\nat 0 pref int Y -2147483648\nat 1 expect pref int X 2147483647\n"
         "at 1 expect pref int Y -2147483648",
         {},
         0,
         {"stopped: the script's last line ran"}},
        {"at 1 send Nobody Hello\nat 1 send Box Hello",
         {},
         0,
         {"send Hello to Nobody ignored (line 1): no object there", "send Hello to Box: no such operation"}},
        {"at 1 quit\nat 2 expect coins 5", {}, 0, {"stopped: quit (line 1)"}},
        {"at 0.2 timescale 100\nat 3 expect scene Map", {}, 0, {"stopped: the script's last line ran"}},
    };
    for (auto& c : cases) {
        // Declared before the runtime, so the folders outlive the runtime that uses them.
        TinyContent content;
        Runtime rt(content.options());
        std::string error;
        HeadlessOptions h;
        h.script = parseScript(c.script, "t", error);
        ASSERT_TRUE(h.script) << error;
        h.seconds = c.seconds;
        std::ostringstream out;
        EXPECT_EQ(runHeadless(rt, h, out), c.exitCode) << out.str();
        for (const char* line : c.timeline) EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
        // The closing line is printed after failed runs as well.
        EXPECT_NE(out.str().find("end: scene \"Map\""), std::string::npos) << out.str();
    }
}

TEST(PlayCommand, SecondsMustBeAFiniteTimeWithinADay) {
    test::TempDir dir;
    // 86401 is one second more than a day, 1e400 is too large for a double, and "5s" has a letter
    // after a valid number.
    for (const char* bad : {"nan", "inf", "-1", "86401", "1e400", "5s"})
        EXPECT_NE(cli({"play", "--headless", "--seconds", bad, "--data-dir", dir.path().string()}), 0) << bad;
}

// A small valid content folder, then one file written over it.
struct ContentCase {
    const char* name;
    const char* file;  // relative to the content folder; empty: the folder is missing
    const char* text;
    // Has to appear in what check-content prints and again when play refuses to start.
    const char* error;
};

// Creates the folders on the way and replaces a file that is already there, so a case can
// overwrite a valid file of the base content. Binary mode writes the text exactly as given.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(CheckContent, EveryFaultNamesFileAndPlaceAndPlayRefusesToStart) {
    // Each row brings one fault, and its message names the file and then the place: a line for
    // broken JSON or a script, otherwise the path of the object with its component and field. The
    // number 1e400 is on the second line, hence ":2". A height map is square, so resolution 3
    // needs 3 x 3 = 9 heights. A nested object is named by its whole path, as in Land/Ground.
    const ContentCase cases[] = {
        {"number too large", "templates/Crate.json",
         "{\"template\": \"Crate\",\n \"object\": {\"name\": \"Crate\", \"position\": [1e400, 0, 0]}}",
         "templates/Crate.json:2: not valid JSON"},
        {"missing folder", "", "", "/nonexistent-content: no content folder there"},
        {"too few heights in a height map", "terrains/Hill.json", R"({"resolution": 3, "heights": [0, 0.5]})",
         "terrains/Hill.json: terrain has 2 heights, its resolution 3 needs 9"},
        {"too few heights in a scene", "scenes/Map.json",
         R"({"scene": "Map", "objects": [{"name": "Land", "children": [{"name": "Ground",
             "components": [{"type": "Terrain", "resolution": 3, "heights": [0.5]}]}]}]})",
         "scenes/Map.json: Land/Ground: Terrain.heights: terrain has 1 heights"},
        {"missing height map", "scenes/Map.json",
         R"({"scene": "Map", "objects": [{"name": "Ground", "components": [{"type": "Terrain", "heightmap": "Dunes"}]}]})",
         "scenes/Map.json: Ground: Terrain.heightmap: "},
        {"bad default state", "animators/Fox.json",
         R"({"states": [{"name": "idle", "length": 1}], "defaultState": "sleep"})",
         "animators/Fox.json: defaultState: no state named \"sleep\""},
        {"broken settings", "project.json", R"({"scenes": ["Map"], "tags": ["Crate")",
         "project.json: not valid JSON"},
        {"broken script", "scripts/demo.txt", "at 1 quit\nat 2 jump", "scripts/demo.txt:2: unknown verb"},
        {"missing model", "scenes/Map.json",
         R"({"scene": "Map", "objects": [{"name": "Yard", "children": [{"name": "Cow",
             "components": [{"type": "MeshRenderer", "mesh": "Cow"}]}]}]})",
         "scenes/Map.json: Yard/Cow: MeshRenderer.mesh: no model \"Cow\": expected the file "
         "content/models/Cow.gltf or .glb"},
        {"broken model", "models/Crate.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{"mesh": 5}]})",
         "models/Crate.gltf: nodes[0]: its mesh does not exist"},
        {"sound with no file", "scenes/Map.json",
         R"({"scene": "Map", "objects": [{"name": "Dog", "components": [{"type": "AudioSource", "clip": "woof"}]}]})",
         "scenes/Map.json: Dog: AudioSource.clip: no sound \"woof\": expected the file "
         "content/audio/woof.ogg"},
        {"sound file that is not Ogg Vorbis", "audio/woof.ogg", "RIFF....WAVEfmt ",
         "audio/woof.ogg: not an Ogg Vorbis file"},
    };
    for (const auto& c : cases) {
        test::TempDir dir, data;
        const auto root = dir.path() / "content";
        // The base content is valid by itself: the scene's Box uses a tag the project declares and
        // a model that exists. The file of the case is therefore the only source of errors.
        writeFile(root / "project.json", R"({"scenes": ["Map"], "tags": ["Crate"]})");
        writeFile(root / "scenes/Map.json",
                  R"({"scene": "Map", "objects": [{"name": "Box", "tag": "Crate",
                      "components": [{"type": "MeshRenderer", "mesh": "Crate"}]}]})");
        writeFile(root / "models/Crate.gltf", test::kTinyModel);
        std::filesystem::create_directories(root / "audio");
        std::string folder = root.string();
        // An empty file name stands for the missing folder, so the commands are pointed at a path
        // that does not exist.
        if (*c.file)
            writeFile(root / c.file, c.text);
        else
            folder = "/nonexistent-content";
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(cli({"check-content", "--content", folder}), 1) << c.name;
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ":\n" << err;
        // One fault must not draw others after it. When project.json is broken, for instance, the
        // tag it would have declared for Box may not be reported as well.
        EXPECT_NE(out.find(", 1 errors"), std::string::npos) << c.name << ": one fault, one error\n" << err;

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // Play runs the same check first and must refuse, although the run would last only half a
        // second.
        EXPECT_EQ(cli({"play", "--headless", "--seconds", "0.5", "--content", folder, "--data-dir",
                       data.path().string()}),
                  1)
            << c.name;
        testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ":\n" << err;
        EXPECT_NE(err.find("not playing: 1 content errors"), std::string::npos) << c.name << ":\n" << err;
    }
}

// Plays the shipped first quest and returns its timeline. Each call has a new data folder, so
// coins and progress saved by one run cannot change the next. The run must also end with code 0,
// which means that none of the expectations it reached failed.
std::string playDemo(uint64_t seed) {
    test::TempDir dir;
    RuntimeOptions o;
    o.contentDir = defaultContentDir();
    o.dataDir = dir.path();
    o.seed = seed;
    o.echoLog = false;
    Runtime rt(o);
    std::string error;
    HeadlessOptions h;
    h.script = loadScript(defaultContentDir() / "scripts" / "first_quest.txt", error);
    h.seconds = 43;  // the demo reaches the level list at 41.6 s
    std::ostringstream out;
    EXPECT_EQ(runHeadless(rt, h, out), 0) << out.str();
    return out.str();
}

TEST(HeadlessPlay, SameSeedAndScriptReplayTheSameRun) {
    std::string first = playDemo(5);
    // The whole timeline is compared, so any use of chance or real time that the seed does not
    // govern, and that shows in the output, fails here.
    EXPECT_EQ(first, playDemo(5));
    EXPECT_NE(first.find("end: scene \"LevelSelection\", coins "), std::string::npos);
    EXPECT_NE(first.find("scene \"GamePlay\" loaded"), std::string::npos);
}

// What a recorded session's wheel or drag did to a list is a scroll line, played back as such.
TEST(HeadlessPlay, AScrollLineMovesTheListAndOneWithoutAListSaysSo) {
    test::TempDir dir;
    RuntimeOptions o;
    o.contentDir = defaultContentDir();
    o.dataDir = dir.path();
    o.echoLog = false;
    Runtime rt(o);
    std::string error;
    HeadlessOptions h;
    // The scene is loaded at 0 and scrolled half a second later, when the list is there. The
    // second scroll names a path that holds no list.
    h.script = parseScript(
        "at 0 load LevelSelection\nat 0.5 scroll Canvas/Scroll 0.25 -0.5\nat 0.5 scroll Canvas/Nothing 0 1",
        "t", error);
    ASSERT_TRUE(h.script) << error;
    h.seconds = 1;
    std::ostringstream out;
    runHeadless(rt, h, out);
    GameObject* list = rt.engine().find("Canvas/Scroll");
    ASSERT_NE(list, nullptr);
    // For this list the first of the two numbers counts, and a step of 0.25 leaves it a quarter of
    // the way along.
    EXPECT_NEAR(list->getComponent<ScrollRect>()->horizontalNormalizedPosition, 0.25f, 1e-5f)
        << "a horizontal list";
    EXPECT_NE(out.str().find("scroll Canvas/Nothing ignored: no scroll view there"), std::string::npos)
        << out.str();
}

TEST(HeadlessPlay, FailedExpectationFailsTheRun) {
    test::TempDir dir;
    RuntimeOptions o;
    o.contentDir = defaultContentDir();
    o.dataDir = dir.path();
    o.echoLog = false;
    Runtime rt(o);
    std::string error;
    HeadlessOptions h;
    // Both lines are due at the same moment, and the second still runs after the first has failed.
    // A press on a missing button is only noted; the exit code of 1 comes from the expectation.
    h.script = parseScript("at 0.5 expect scene GamePlay\nat 0.5 press Canvas/NoSuchButton", "t", error);
    h.seconds = 1;
    std::ostringstream out;
    EXPECT_EQ(runHeadless(rt, h, out), 1);
    EXPECT_NE(out.str().find("expect failed (line 1): scene is \"MainMenu\""), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("press Canvas/NoSuchButton ignored: no button there"), std::string::npos);
}

// Returns what a shell command writes to standard output. The exit status is dropped, and a
// command that cannot be started gives an empty text, so callers also look for a line that a real
// run prints.
std::string output(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// Without a display the game falls back to headless play, and prints what --headless prints.
TEST(PlayCommand, WithoutADisplayPlaysHeadlessByteForByte) {
    // One data folder for each run, so the second does not start from what the first has saved.
    test::TempDir a, b;
    const std::string script = defaultContentDir().string() + "/scripts/first_quest.txt";
    auto run = [&](const std::string& flags, const test::TempDir& d) {
        // Both display variables are removed, so the result does not depend on whether the tests
        // run on a desktop. Standard error is discarded, and only the timeline is compared.
        return output("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(PB_PAWBOUND_EXE) + " play " + flags +
                      " --script " + script + " --seconds 4 --seed 3 --data-dir " + d.path().string() +
                      " 2>/dev/null");
    };
    const std::string headless = run("--headless", a);
    // Without this, two runs that both printed nothing would count as equal.
    EXPECT_NE(headless.find("end: scene"), std::string::npos) << headless;
    EXPECT_EQ(run("", b), headless);
}

// A recorded script says how its run starts; --seed and --scene still win over it.
TEST(PlayCommand, AScriptsSeedAndSceneStartTheRunUnlessTheCommandLineSaysOtherwise) {
    test::TempDir dir;
    const std::string exe = PB_PAWBOUND_EXE;
    const auto script = dir.path() / "start.txt";
    // The wolf fight's timeline depends on the seed.
    const std::string fight = defaultContentDir().string() + "/scripts/fight_wolves.txt";
    std::ifstream quest(fight);
    std::stringstream body;
    body << quest.rdbuf();
    // Although it stands last, the line is said at time 0 and so still sets the seed for the start
    // of the run.
    std::ofstream(script) << body.str() << "\nat 0 seed 3\n";  // last, so no line number moves
    auto run = [&](const std::string& flags, const std::string& data) {
        return output("env -u DISPLAY -u WAYLAND_DISPLAY " + exe + " play --headless --seconds 30 " + flags +
                      " --data-dir " + (dir.path() / data).string() + " 2>/dev/null");
    };
    // Four runs, each with its own data folder. The script's seed 3 must play like --seed 3 on the
    // plain script. Seed 1 must differ, or the comparison would prove nothing. With --seed 1 on
    // the seeded script the run must differ too, which shows that the script's own seed has given
    // way.
    const std::string seeded = run("--script " + script.string(), "a");
    EXPECT_EQ(seeded, run("--seed 3 --script " + fight, "b"));
    EXPECT_NE(seeded, run("--seed 1 --script " + fight, "c"));
    EXPECT_NE(run("--seed 1 --script " + script.string(), "d"), seeded) << "--seed wins over the script's";
    EXPECT_NE(seeded.find("end: scene"), std::string::npos) << seeded;

    // The script checks its own start: its expectation holds only if the run began in
    // LevelSelection. The exit code is therefore 0 when the script decides, and 1 when --scene
    // MainMenu overrules it.
    std::ofstream(dir.path() / "scene.txt")
        << "at 0 scene LevelSelection\nat 0.1 expect scene LevelSelection\n";
    const std::string sceneScript = (dir.path() / "scene.txt").string();
    EXPECT_EQ(cli({"play", "--headless", "--script", sceneScript, "--data-dir", (dir.path() / "e").string()}),
              0);
    EXPECT_EQ(cli({"play", "--headless", "--script", sceneScript, "--scene", "MainMenu", "--data-dir",
                   (dir.path() / "f").string()}),
              1);
}

TEST(ControlsCommand, PrintsTheBindingsAndLeavesADamagedFileWhereItIs) {
    test::TempDir dir;
    const std::string exe = PB_PAWBOUND_EXE;
    // The configuration folder is moved into the temporary one, so the controls of whoever runs
    // the tests are neither read nor touched. Each call writes err.txt anew, so it holds the
    // messages of the last call.
    auto controls = [&] {
        return output("XDG_CONFIG_HOME=" + dir.path().string() + " " + exe + " controls 2>" +
                      (dir.path() / "err.txt").string());
    };
    const std::string defaults = controls();
    EXPECT_NE(defaults.find("# the default controls\n"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("\nJump: Space, PadA\n"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("\nPause: Escape, PadStart\n"), std::string::npos) << defaults;
    std::filesystem::create_directories(dir.path() / "pawbound");
    const auto file = dir.path() / "pawbound" / "controls.json";
    std::ofstream(file) << R"({"Jump": ["K", "PadRightTrigger"]})";
    EXPECT_NE(controls().find("\nJump: K, PadRightTrigger\n"), std::string::npos);
    // One unknown action makes the whole file count for nothing. The file binds Jump to Space
    // alone, so finding "Space, PadA" below shows that the defaults are back and not a mixture of
    // both.
    std::ofstream(file) << R"({"Jump": ["Space"], "Fly": ["F"]})";
    const std::string fallback = controls();
    EXPECT_NE(fallback.find("\nJump: Space, PadA\n"), std::string::npos) << fallback;
    std::ifstream err(dir.path() / "err.txt");
    std::stringstream said;
    said << err.rdbuf();
    EXPECT_NE(said.str().find(file.string() + ": \"Fly\" is not an action of the game"), std::string::npos)
        << said.str();
    EXPECT_TRUE(std::filesystem::exists(file)) << "showing the controls changes no file";
}

TEST(PlayCommand, RecordNeedsAWindow) {
    test::TempDir dir;
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(PB_PAWBOUND_EXE) +
                            " play --record " + (dir.path() / "s.txt").string() + " --seconds 1 --data-dir " +
                            dir.path().string() + " >/dev/null 2>&1";
    // Plain play falls back to headless without a display, but with --record it is refused with 2,
    // and no script file may be left behind.
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.txt"));
}

}  // namespace
}  // namespace pb::app
