/*
 * Tests the input lines of play scripts, first as text and then in a running scene. The parser
 * tests check that good lines are split into words and that bad ones are refused with script name,
 * line number and reason. The last test writes a small content folder, runs a script against it
 * without a window, and uses the script's own expect lines to see whether key presses reached a
 * component.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "test_world.h"

namespace pb::app {
namespace {

TEST(InputScript, InputLinesParse) {
    std::string error;
    auto s = parseScript(
        "at 1 axis \"Mouse X\" -0.5\n"
        "at 1 button Jump tap\n"
        "at 1 key 1 down\n"
        "at 1 key LeftShift up\n"
        "at 1 touch 9 begin 10 20.5\n"
        "at 1 touch 0 cancel\n"
        "at 1 pointer 2 tap\n"
        "at 1 pointer move 3 4\n"
        "at 1 drag 10 20 300.5 400 0.75\n",
        "demo", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->lines.size(), 9u);
    // The quoted name stays one argument, without its quotes, and numbers are kept as text. The
    // verb is not among the arguments.
    EXPECT_EQ(s->lines[0].args, (std::vector<std::string>{"Mouse X", "-0.5"}));
    EXPECT_EQ(s->lines[4].args, (std::vector<std::string>{"9", "begin", "10", "20.5"}));
}

TEST(InputScript, MalformedInputLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at 1 axis Horizontal", "demo:1: wrong number of words"},
        {"at 1 axis Horizontal fast", "demo:1: axis takes a name and a number"},
        {"at 1 axis Horizontal nan", "demo:1: axis takes a name and a number"},
        {"at 1 axis Horizontal 1e9", "demo:1: axis takes a name and a number"},
        {"# ok\nat 1 button Jump hold", "demo:2: button takes a name and down, up or tap"},
        {"at 1 key Q9 down", "demo:1: unknown key \"Q9\""},
        {"at 1 key m down", "demo:1: unknown key \"m\""},
        {"at 1 key M press", "demo:1: key takes a key and down, up or tap"},
        {"at 1 touch 10 begin 1 2", "demo:1: touch takes a finger from 0 to 9"},
        {"at 1 touch 0.5 end", "demo:1: touch takes a finger from 0 to 9"},
        {"at 1 touch 0 begin 1", "demo:1: touch takes begin X Y"},
        {"at 1 touch 0 end 1 2", "demo:1: touch takes begin X Y"},
        {"at 1 touch 0 lift", "demo:1: touch takes begin X Y"},
        {"at 1 pointer 3 down", "demo:1: pointer takes 0, 1 or 2"},
        {"at 1 pointer move 1", "demo:1: pointer takes 0, 1 or 2"},
        {"at 1 pointer 1 down 2", "demo:1: pointer takes 0, 1 or 2"},
        {"at 1 drag 1 2 3 4", "demo:1: wrong number of words"},
        {"at 1 drag 1 2 x 4 1", "demo:1: drag takes FROM_X FROM_Y TO_X TO_Y SECONDS"},
        {"at 1 drag 1 2 3 4 0", "demo:1: \"0\" is not a drag time above 0 and at most 60 seconds"},
        {"at 1 drag 1 2 3 4 61", "is not a drag time"},
        {"at 1 drag 1 2 3 4 nan", "is not a drag time"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "demo", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// A one-scene content folder with a minimap camera that key M shows and hides.
struct MinimapContent {
    // The two folders are declared below but are constructed before this body runs, since members
    // are initialised first.
    MinimapContent() {
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "project.json") << R"({"scenes": ["Map"]})";
        std::ofstream(dir.path() / "scenes" / "Map.json") << R"({"scene": "Map", "objects": [
            {"name": "MinimapCamera"},
            {"name": "Hud", "components": [{"type": "MinimapOnOffC", "minimapCam": "MinimapCamera"}]}
        ]})";
    }
    test::TempDir dir;
    test::TempDir data;
};

// The camera starts active, the tap at 1 s hides it and the press at 2 s shows it again. The
// release at 2.5 s must not toggle, or the check at 3 s would find it inactive.
TEST(InputScript, ScriptedKeysDriveAComponentInAHeadlessRun) {
    // Declared before the runtime, so its folders are destroyed after it.
    MinimapContent content;
    RuntimeOptions o;
    o.contentDir = content.dir.path();
    o.dataDir = content.data.path();
    o.echoLog = false;
    Runtime rt(o);
    std::string error;
    HeadlessOptions h;
    h.script = parseScript(
        "at 0.5 expect active MinimapCamera\n"
        "at 1 key M tap\n"
        "at 1.5 expect inactive MinimapCamera\n"
        "at 2 key M down\n"
        "at 2.5 key M up\n"
        "at 3 expect active MinimapCamera\n"
        "at 3 touch 4 move 1 1\n",
        "minimap", error);
    ASSERT_TRUE(h.script) << error;
    // The run must still carry out lines due exactly at its end: the last two are at 3 s.
    h.seconds = 3;
    std::ostringstream out;
    // Moving a finger that never began is reported in the output with its script line, but does
    // not make the run fail.
    EXPECT_EQ(runHeadless(rt, h, out), 0) << out.str();
    EXPECT_NE(out.str().find("touch 4 move ignored (line 7): finger 4 is not down"), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace pb::app
