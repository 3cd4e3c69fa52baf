/*
 * Replays scripted pointer steps into PressGesture, made with a threshold of 10, and checks two
 * outcomes: which button a release presses, and how far a drag scrolls. The first test runs a
 * table of step lists, each on a fresh gesture, and judges the result of the final up. The second
 * follows one gesture from a down through a small wobble into a drag and reads the offset returned
 * by each move.
 */
#include "platform/input/press_gesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pb {
namespace {

struct Step {
    enum Kind { Down, Move, Up, Cancel } kind;
    float x = 0, y = 0;
    const char* button = "";  // under the pointer at a down or an up
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* pressed;  // what the last up presses
};

TEST(PressGesture, PressesOnReleaseOverTheButtonItWentDownOn) {
    // The wobble moves by 7 and 4, about 8.1 in all, so it stays below 10; the drag goes 35 away
    // and stays a drag even after coming back.
    const Case cases[] = {
        {"tap", {{Step::Down, 5, 5, "A"}, {Step::Up, 5, 5, "A"}}, "A"},
        {"wobble within the threshold",
         {{Step::Down, 5, 5, "A"}, {Step::Move, 12, 9}, {Step::Up, 12, 9, "A"}},
         "A"},
        {"released over another button", {{Step::Down, 5, 5, "A"}, {Step::Up, 8, 5, "B"}}, ""},
        {"released beside every button", {{Step::Down, 5, 5, "A"}, {Step::Up, 8, 5, ""}}, ""},
        {"went down beside the button", {{Step::Down, 5, 5, ""}, {Step::Up, 5, 5, "A"}}, ""},
        {"dragged past and back",
         {{Step::Down, 5, 5, "A"}, {Step::Move, 5, 40}, {Step::Move, 5, 5}, {Step::Up, 5, 5, "A"}},
         ""},
        {"cancelled while held", {{Step::Down, 5, 5, "A"}, {Step::Cancel}, {Step::Up, 5, 5, "A"}}, ""},
        {"an up with no down", {{Step::Up, 5, 5, "A"}}, ""},
        {"a second tap is a press of its own",
         {{Step::Down, 5, 5, "A"},
          {Step::Move, 5, 90},
          {Step::Up, 5, 90, "A"},
          {Step::Down, 1, 1, "A"},
          {Step::Up, 1, 1, "A"}},
         "A"},
    };
    for (const Case& c : cases) {
        PressGesture g(10);
        std::string last;
        for (const Step& s : c.steps) switch (s.kind) {
                case Step::Down:
                    g.down(s.x, s.y, s.button);
                    break;
                case Step::Move:
                    g.move(s.x, s.y);
                    break;
                case Step::Up:
                    // Each up overwrites the last result, so the two-tap case reports its second
                    // tap and not the drag before it.
                    last = g.up(s.button);
                    break;
                case Step::Cancel:
                    g.cancel();
                    break;
            }
        EXPECT_EQ(last, c.pressed) << c.name;
        EXPECT_FALSE(g.held()) << c.name;
    }
}

TEST(PressGesture, ADragScrollsTheWholeWayFromWhereItStarted) {
    PressGesture g(10);
    g.down(100, 100, "Row");
    PressGesture::Move m = g.move(100, 94);
    EXPECT_EQ(m.dx, 0);
    EXPECT_EQ(m.dy, 0) << "still a press";
    EXPECT_FALSE(g.dragging());
    // From the down point this is 3 and -14, about 14.3 long and past 10; the offset counts from
    // there, not from the previous move, which would give -8.
    m = g.move(103, 86);
    EXPECT_TRUE(g.dragging());
    EXPECT_FLOAT_EQ(m.dx, 3);
    EXPECT_FLOAT_EQ(m.dy, -14) << "the first drag move catches up with the pointer";
    m = g.move(103, 80);
    EXPECT_FLOAT_EQ(m.dx, 0);
    EXPECT_FLOAT_EQ(m.dy, -6) << "then each move by itself";
    EXPECT_EQ(g.up("Row"), "");
    m = g.move(103, 0);
    EXPECT_EQ(m.dy, 0) << "nothing is dragged once the pointer is up";
}

}  // namespace
}  // namespace pb
