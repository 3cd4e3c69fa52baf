/*
 * Checks how JSON files become animator controllers and how broken ones are refused. parse() works
 * on text alone and gives back either a controller or messages that name the file and the item.
 * The library adds loading by plain name from a folder, a cache that remembers failures too, and a
 * check over the whole folder. Parser tests pass their text directly, while library tests first
 * write files to a temporary folder.
 */
#include "platform/animation/animator_controller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/animator_controller_library.h"
#include "test_world.h"

namespace pb {
namespace {

// States and transitions are referred to by position after parsing, so their order here fixes the
// numbers checked later: Idle is 0, Run 1 and Bite 2. The events stand with 0.6 ahead of 0.2, so
// the parser has to sort them.
const char* const kValid = R"({
  "parameters": [{"name": "Run", "type": "bool", "default": true},
                 {"name": "Gait", "type": "int", "default": 2},
                 {"name": "Bite", "type": "trigger"}],
  "states": [{"name": "Idle", "length": 2, "loop": true},
             {"name": "Run", "length": 0.5, "loop": true, "speed": 1.5},
             {"name": "Bite", "length": 0.8}],
  "defaultState": "Run",
  "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "if"}]},
                  {"from": "Any", "to": "Bite", "conditions": [{"parameter": "Bite", "mode": "if"}]},
                  {"from": "Bite", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}],
  "events": [{"state": "Bite", "time": 0.6, "op": "Hit", "argument": 3},
             {"state": "Bite", "time": 0.2, "op": "Open"}]
})";

TEST(AnimatorControllerParse, ValidFileKeepsEverything) {
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(kValid, "Dog.json", errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(c->parameters().size(), 3u);
    // Defaults are compared as numbers whatever the parameter's type, so the bool true reads as 1.
    EXPECT_EQ(c->parameters()[0].defaultValue, 1);
    EXPECT_EQ(c->parameters()[1].defaultValue, 2);
    // Without a "layers" list, the states at the top of the file form a single layer.
    ASSERT_EQ(c->layers().size(), 1u);
    const AnimatorLayerDef& l = c->layers()[0];
    EXPECT_EQ(l.defaultState, 1);
    EXPECT_EQ(l.states[1].speed, 1.5f);
    EXPECT_FALSE(l.states[2].loop);
    // A transition from Any is kept by the layer, so number 1 is listed here, while 0 and 2 are
    // listed under the states they start from.
    EXPECT_EQ(l.anyTransitions, std::vector<int>{1});
    EXPECT_EQ(l.states[0].transitions, std::vector<int>{0});
    EXPECT_EQ(l.states[2].transitions, std::vector<int>{2});
    EXPECT_EQ(l.transitions[2].duration, 0.1f);
    ASSERT_EQ(l.states[2].events.size(), 2u);
    EXPECT_EQ(l.states[2].events[0].op, "Open") << "events are kept in time order";
    EXPECT_EQ(std::get<int>(l.states[2].events[1].argument), 3);
}

// Parameters belong to the whole file, states and transitions to their layer. The first layer
// gives no name and becomes "Base Layer". Wag is both a parameter and a state here, and findState
// returns its position within its own layer, 1.
TEST(AnimatorControllerParse, LayersEachHaveTheirOwnMachine) {
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(R"({"parameters": [{"name": "Wag", "type": "bool"}],
        "layers": [{"states": [{"name": "Idle"}]},
                   {"name": "Tail", "states": [{"name": "Still"}, {"name": "Wag", "loop": true}],
                    "transitions": [{"from": "Still", "to": "Wag", "conditions": [{"parameter": "Wag", "mode": "if"}]}]}]})",
                                       "Dog.json", errors);
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(c->layers().size(), 2u);
    EXPECT_EQ(c->layers()[0].name, "Base Layer");
    EXPECT_EQ(c->layers()[1].name, "Tail");
    EXPECT_EQ(c->layers()[1].findState("Wag"), 1);
}

// Each broken file is refused whole, with a message that names the file and the item.
TEST(AnimatorControllerParse, FaultsNameFileAndItem) {
    // These pieces put valid states and parameters around a case's fault. Idle gives no length and
    // gets 1 s, which is why an event at 1.5 s lies beyond its end.
    const std::string states = R"("states": [{"name": "Idle"}, {"name": "Run", "loop": true}])";
    const std::string params =
        R"("parameters": [{"name": "Run", "type": "bool"}, {"name": "Speed", "type": "float"}])";
    struct Case {
        std::string text;
        // Compared as the start of the first message, so a case can leave out the tail, as the one
        // for invalid JSON does.
        std::string error;
    } cases[] = {
        {"{" + params + R"(, "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Bite", "length": -1}]})",
         "Dog.json: states[2].length: expected a positive number, found -1"},
        {R"({"states": [{"name": "Idle", "length": 0.0001}]})",
         "Dog.json: states[0].length: expected at least 0.001 seconds"},
        {R"({"states": [{"name": "Idle", "lenght": 1}]})", "Dog.json: states[0].lenght: unknown field"},
        {R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})",
         "Dog.json: states[1].name: \"Idle\" is already a state"},
        {R"({"states": [{"name": "Any"}]})",
         "Dog.json: states[0].name: \"Any\" is reserved for transitions from any state"},
        {R"({"parameters": []})", "Dog.json: states: missing"},
        {R"({"states": []})", "Dog.json: states: expected at least one state"},
        {R"({"states": [{"name": "Idle"}], "defaultState": "Sleep"})",
         "Dog.json: defaultState: no state named \"Sleep\""},
        {R"({"parameters": [{"name": "Run", "type": "boolean"}], "states": [{"name": "Idle"}]})",
         "Dog.json: parameters[0].type: expected \"bool\", \"int\", \"float\" or \"trigger\", found "
         "\"boolean\""},
        {R"({"parameters": [{"name": "Gait", "type": "int", "default": 1.5}], "states": [{"name": "Idle"}]})",
         "Dog.json: parameters[0].default: expected an integer, found 1.5"},
        {R"({"parameters": [{"name": "A", "type": "bool"}, {"name": "A", "type": "int"}], "states": [{"name": "Idle"}]})",
         "Dog.json: parameters[1].name: \"A\" is already a parameter"},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Jump", "hasExitTime": true}]})",
         "Dog.json: transitions[0].to: no state named \"Jump\""},
        {"{" + params + ", " + states + R"(, "transitions": [{"from": "Idle", "to": "Run"}]})",
         "Dog.json: transitions[0]: needs a condition or an exit time, or it would fire every frame"},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Walk", "mode": "if"}]}]})",
         "Dog.json: transitions[0].conditions[0].parameter: no parameter named \"Walk\""},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "greater", "threshold": 0}]}]})",
         "Dog.json: transitions[0].conditions[0].mode: \"greater\" does not apply to bool parameter \"Run\""},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "equals", "threshold": 1}]}]})",
         "Dog.json: transitions[0].conditions[0].mode: \"equals\" does not apply to float parameter "
         "\"Speed\""},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater"}]}]})",
         "Dog.json: transitions[0].conditions[0].threshold: missing"},
        {"{" + params + ", " + states +
             R"(, "transitions": [{"from": "Idle", "to": "Run", "hasExitTime": true, "exitTime": -0.5}]})",
         "Dog.json: transitions[0].exitTime: expected a number not below zero, found -0.5"},
        {"{" + states + R"(, "events": [{"state": "Idle", "time": 1.5, "op": "Hit"}]})",
         "Dog.json: events[0].time: beyond the end of state \"Idle\" (1 s)"},
        {"{" + states + R"(, "events": [{"state": "Idle", "time": 0.5}]})",
         "Dog.json: events[0].op: missing"},
        {"{" + states + R"(, "events": [{"state": "Idle", "time": 0.5, "op": "Hit", "argument": [1]}]})",
         "Dog.json: events[0].argument: expected true/false, a number or text, found a list"},
        {R"({"layers": [{"states": [{"name": "Idle"}]}, {"states": [{"name": "Up", "speed": -1}]}]})",
         "Dog.json: layers[1].states[0].speed: expected a number not below zero, found -1"},
        {R"({"layers": [{"states": [{"name": "Idle"}]}], "states": []})",
         "Dog.json: states: belongs inside a layer when \"layers\" is given"},
        {R"({"states": [{"name": "Idle"}], "extra": 1})", "Dog.json: extra: unknown field"},
        {R"({"states": [{"name": "Idle"}] )", "Dog.json: not valid JSON: "},
        {std::string(100, '[') + std::string(100, ']'), "Dog.json: nested deeper than 32 levels"},
        {"[]", "Dog.json: expected a record, found a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> errors;
        EXPECT_FALSE(AnimatorController::parse(c.text, "Dog.json", errors));
        // With no message, errors[0] would be out of range, so the test has to stop here.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error);
    }
}

// Parsing goes on after a fault, so three faults in two lists give three messages. The whole
// vector is compared, which makes the order count too: states are reported before transitions. A
// length of 0 is refused like a negative one.
TEST(AnimatorControllerParse, EveryFaultOfAFileIsReportedInOnePass) {
    std::vector<std::string> errors;
    EXPECT_FALSE(AnimatorController::parse(
        R"({"states": [{"name": "Idle", "length": 0}, {"name": "Run", "loop": "yes"}],
            "transitions": [{"from": "Walk", "to": "Run", "hasExitTime": true}]})",
        "Dog.json", errors));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Dog.json: states[0].length: expected a positive number, found 0",
                          "Dog.json: states[1].loop: expected true or false, found text",
                          "Dog.json: transitions[0].from: no state named \"Walk\"",
                      }));
}

TEST(AnimatorControllerParse, LimitsRefuseOversizedInput) {
    std::vector<std::string> errors;
    // The padding alone is as long as the limit, so the text around it pushes the file over. The
    // field "pad" is not a known one either, but the size is reported first.
    std::string big = R"({"states": [{"name": "Idle"}], "pad": ")" +
                      std::string(AnimatorController::kMaxFileBytes, 'x') + "\"}";
    EXPECT_FALSE(AnimatorController::parse(big, "Big.json", errors));
    EXPECT_EQ(errors.at(0), "Big.json: larger than 1048576 bytes");

    errors.clear();
    std::string many = R"({"states": [)";
    // The bound is inclusive: with a limit of 512 the loop writes S0 to S512, which is 513 states
    // and one too many.
    for (size_t i = 0; i <= AnimatorController::kMaxStates; ++i)
        many += (i ? "," : "") + std::string(R"({"name": "S)") + std::to_string(i) + "\"}";
    many += "]}";
    EXPECT_FALSE(AnimatorController::parse(many, "Many.json", errors));
    EXPECT_EQ(errors.at(0), "Many.json: states: more than 512 entries");
}

class AnimatorLibraryTest : public ::testing::Test {
  protected:
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it. Binary mode writes the text unchanged. A name with a folder in it
    // needs that folder to exist already.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / (name + ".json"), std::ios::binary) << text;
    }
    // Must stay declared before library, which takes its path during construction.
    test::TempDir dir;
    AnimatorControllerLibrary library{dir.path()};
};

// Success and failure are both remembered under the name. Dog comes back as the same object, and
// Broken stays refused after its file is corrected until reload() makes the next load read it
// again.
TEST_F(AnimatorLibraryTest, LoadsByNameOnceAndRemembersFailures) {
    write("Dog", kValid);
    write("Broken", R"({"states": [{"name": "Idle", "length": -2}]})");
    auto dog = library.load("Dog");
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->file(), "Dog.json");
    EXPECT_EQ(library.load("Dog"), dog) << "cached, not parsed again";

    EXPECT_FALSE(library.load("Broken"));
    EXPECT_EQ(
        library.errors("Broken"),
        std::vector<std::string>{"Broken.json: states[0].length: expected a positive number, found -2"});
    write("Broken", R"({"states": [{"name": "Idle"}]})");
    EXPECT_FALSE(library.load("Broken")) << "a failure is remembered until reload";
    library.reload("Broken");
    EXPECT_TRUE(library.load("Broken"));

    EXPECT_FALSE(library.load("Cat"));
    // The first 41 characters end right after "in ", so what follows in the message is left out of
    // the comparison.
    EXPECT_EQ(library.errors("Cat").at(0).substr(0, 41), "Cat.json: no animator controller file in ");
    // Cat has no file and is not listed, although loading it was tried; Broken and Dog come in
    // name order.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Broken", "Dog"}));
}

// sub/Dog and the file beside the folder both exist with valid text, so their refusal has to come
// from the name and not from a missing file. The outside name is built from the temporary folder's
// own name, which ties it to this folder.
TEST_F(AnimatorLibraryTest, RefusesNamesThatAreNotPlainFiles) {
    std::filesystem::create_directories(dir.path() / "sub");
    write("sub/Dog", kValid);
    const std::string outside = dir.path().filename().string() + "-outside";
    std::ofstream(dir.path().parent_path() / (outside + ".json")) << kValid;
    for (const std::string& bad :
         {std::string("sub/Dog"), "../" + outside, std::string(), std::string("a\\b")}) {
        EXPECT_FALSE(library.load(bad)) << bad;
        EXPECT_NE(library.errors(bad).at(0).find("not a plain file name"), std::string::npos) << bad;
    }
    // This file lies outside the temporary folder, so the test removes it itself.
    std::filesystem::remove(dir.path().parent_path() / (outside + ".json"));
}

// The valid Dog adds nothing, while A and B add one message each, in name order. B gives its
// default state as a number, and the message shows it without quotes.
TEST_F(AnimatorLibraryTest, ValidateAllCollectsErrorsOfEveryFile) {
    write("Dog", kValid);
    write("A", "{");
    write("B", R"({"states": [{"name": "Idle"}], "defaultState": 3})");
    const auto errors = library.validateAll();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].substr(0, 26), "A.json: not valid JSON: [j");
    EXPECT_EQ(errors[1], "B.json: defaultState: no state named 3");
}

}  // namespace
}  // namespace pb
