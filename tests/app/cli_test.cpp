#include "app/cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "test_world.h"

namespace pb::app {
namespace {

int cli(std::vector<std::string> args) {
    args.insert(args.begin(), "pawbound");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runCli(static_cast<int>(argv.size()), argv.data());
}

TEST(PrefsCommand, SetGetAndListKeepTypesApart) {
    test::TempDir dir;
    std::string d = dir.path().string();
    ASSERT_EQ(cli({"prefs", "set", "Level", "4", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "DayNightTime", "0.5", "--type", "float", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "ItemId1 0", "9", "--data-dir", d}), 0);
    ASSERT_EQ(cli({"prefs", "set", "coins", "300", "--type", "fund", "--data-dir", d}), 0);
    EXPECT_NE(cli({"prefs", "set", "Level", "four", "--data-dir", d}), 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(cli({"prefs", "get", "Level", "--data-dir", d}), 0);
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

TEST(PlayScript, MalformedLinesAreNamed) {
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
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "demo", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    auto ok = parseScript("at 2 quit\nat 1 expect text \"Canvas/A B\" \"two words\"", "demo", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->lines[0].verb, "expect");
    EXPECT_EQ(ok->lines[0].args[1], "Canvas/A B");
    EXPECT_EQ(ok->lines[0].args[2], "two words");
}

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
    h.seconds = 13;
    std::ostringstream out;
    EXPECT_EQ(runHeadless(rt, h, out), 0) << out.str();
    return out.str();
}

TEST(HeadlessPlay, SameSeedAndScriptReplayTheSameRun) {
    std::string first = playDemo(5);
    EXPECT_EQ(first, playDemo(5));
    EXPECT_NE(first.find("end: scene \"LevelSelection\", coins "), std::string::npos);
    EXPECT_NE(first.find("scene \"GamePlay\" loaded"), std::string::npos);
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
    h.script = parseScript("at 0.5 expect scene GamePlay\nat 0.5 press Canvas/NoSuchButton", "t", error);
    h.seconds = 1;
    std::ostringstream out;
    EXPECT_EQ(runHeadless(rt, h, out), 1);
    EXPECT_NE(out.str().find("expect failed (line 1): scene is \"MainMenu\""), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("press Canvas/NoSuchButton ignored: no button there"), std::string::npos);
}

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
    test::TempDir a, b;
    const std::string script = defaultContentDir().string() + "/scripts/first_quest.txt";
    auto run = [&](const std::string& flags, const test::TempDir& d) {
        return output("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(PB_PAWBOUND_EXE) + " play " + flags +
                      " --script " + script + " --seconds 4 --seed 3 --data-dir " + d.path().string() +
                      " 2>/dev/null");
    };
    const std::string headless = run("--headless", a);
    EXPECT_NE(headless.find("end: scene"), std::string::npos) << headless;
    EXPECT_EQ(run("", b), headless);
}

}  // namespace
}  // namespace pb::app
