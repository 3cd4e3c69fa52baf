// The bindings file: what it may say, what a damaged one becomes, and names that round-trip.
#include "platform/input/control_bindings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "test_world.h"

namespace pb {
namespace {

// Names are what the file stores, so a control whose name did not read back as itself would be
// lost or changed by a save and a load. The second half sends a whole set through JSON, with Jump
// moved to a stick direction, and compares the descriptions.
TEST(ControlBindings, EveryDefaultControlNameReadsBackAsItself) {
    ControlBindings defaults;
    for (size_t i = 0; i < controlActions().size(); ++i)
        for (const auto& c : defaults.bound(i)) {
            const std::string name = controlName(c);
            ASSERT_FALSE(name.empty());
            EXPECT_EQ(controlFromName(name), c) << name;
        }
    ControlBindings read;
    read.rebind(static_cast<size_t>(controlActionIndex("Jump")), PhysicalControl::stick(1, 1, -1));
    std::string error;
    ControlBindings again;
    ASSERT_TRUE(again.fromJson(read.toJson(), "controls.json", error)) << error;
    EXPECT_EQ(again.describe(), read.describe());
    EXPECT_NE(again.describe().find("Jump: PadRightStickDown\n"), std::string::npos);
}

// A refused text must leave the bindings as they were and name the file in its error. Play scripts
// accept "1" as a key name, but a bindings file does not.
TEST(ControlBindings, AFileThatIsNotABindingFileIsRefusedByName) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "x.json: not JSON"},
        {R"({"Jump": [1e999]})", "x.json: not JSON"},  // a number too large to hold, found by fuzzing
        {"[1]", "x.json: expected a record of actions"},
        {R"({"Fly": ["F"]})", "x.json: \"Fly\" is not an action of the game"},
        {R"({"Jump": "Space"})", "x.json: \"Jump\": expected a list of at most 4 controls"},
        {R"({"Jump": ["A", "B", "C", "D", "E"]})", "x.json: \"Jump\": expected a list of at most 4 controls"},
        {R"({"Jump": ["Spacebar"]})",
         "x.json: \"Jump\": \"Spacebar\" is not a key, mouse or gamepad control"},
        {R"({"Jump": ["1"]})", "x.json: \"Jump\": \"1\" is not a key"},
        {R"({"Jump": [7]})", "x.json: \"Jump\": 7 is not a key"},
    };
    for (const auto& c : cases) {
        ControlBindings b;
        // Puts a known binding in place first, so the check after the refusal would notice a
        // parser that cleared or replaced it before finding the error.
        b.rebind(0, PhysicalControl::key(KeyCode::Z));
        std::string error;
        EXPECT_FALSE(b.fromJson(c.text, "x.json", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(b.describe(0), "Z") << "a refused file changes nothing";
    }
    // An empty list and a missing action differ: the first unbinds the action, the second leaves
    // its default.
    ControlBindings partial;
    std::string error;
    ASSERT_TRUE(partial.fromJson(R"({"Jump": []})", "x.json", error)) << error;
    EXPECT_EQ(partial.describe(static_cast<size_t>(controlActionIndex("Jump"))), "(none)");
    EXPECT_EQ(partial.describe(0), ControlBindings().describe(0)) << "actions left out keep their defaults";
}

// Unlike fromJson, which leaves the bindings alone on an error, loadBindingsFile puts the defaults
// back, so the Z bound beforehand must be gone. The second round checks that an earlier damaged
// copy is not overwritten.
TEST(ControlBindings, ADamagedFileIsKeptAsideEachTimeAndTheDefaultsUsed) {
    test::TempDir dir;
    const auto file = dir.path() / "controls.json";
    Log log;
    log.setEcho(false);
    for (int n = 1; n <= 2; ++n) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(file) << "{\"Jump\": [\"Nope\"]}";
        ControlBindings b;
        b.rebind(0, PhysicalControl::key(KeyCode::Z));
        EXPECT_FALSE(loadBindingsFile(file, b, log));
        EXPECT_EQ(b.describe(), ControlBindings().describe());
        const auto aside = dir.path() / ("controls.json.damaged-" + std::to_string(n));
        EXPECT_TRUE(std::filesystem::exists(aside)) << aside;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(log.contains(file.string() +
                                 ": \"Jump\": \"Nope\" is not a key, mouse or gamepad control; kept as " +
                                 aside.string() + ", the default controls are used"));
    }
    ControlBindings none;
    EXPECT_FALSE(loadBindingsFile(dir.path() / "missing.json", none, log));
    // The two entries are those of the two damaged files above; the missing one added none.
    EXPECT_EQ(log.entries().size(), 2u) << "a missing file is no fault";
}

}  // namespace
}  // namespace pb
