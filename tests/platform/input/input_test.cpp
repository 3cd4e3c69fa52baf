/*
 * Tests what game code reads from Input when a source feeds it one snapshot per engine frame. Most
 * tests change a scripted source, advance a frame and compare the edges, touches or axes with an
 * expected text, so the order of change, frame and read matters: a change is invisible until the
 * next frame. Further tests cover sources that drop a finger, touches standing in for the pointer,
 * and names that are unknown or misspelt.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input_world.h"

namespace pb {
namespace {

using test::InputWorld;
using test::TestWorld;

// What one reader saw of Jump, key M and pointer 0, as "down held up" letters per control.
std::string edges(const Input& in) {
    // A control pressed this frame reads "DH.", one still held ".H." and one just released "..U".
    auto three = [](bool d, bool h, bool u) {
        return std::string() + (d ? 'D' : '.') + (h ? 'H' : '.') + (u ? 'U' : '.');
    };
    return three(in.getButtonDown("Jump"), in.getButton("Jump"), in.getButtonUp("Jump")) + " " +
           three(in.getKeyDown(KeyCode::M), in.getKey(KeyCode::M), in.getKeyUp(KeyCode::M)) + " " +
           three(in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0));
}

// The readers are created by type inside the world, so the test hands them its list through this
// pointer. It must be set before the first frame in which a reader runs.
std::vector<std::string>* gSeen = nullptr;

struct EdgeReader : Component {
    void note() { gSeen->push_back(edges(*engine().service<Input>())); }
    void FixedUpdate() override { note(); }
    void Update() override { note(); }
    void LateUpdate() override { note(); }
};

// The snapshot must be taken before the first fixed step and stay unchanged until the frame ends.
// Both fixed steps therefore see the same press, so code that acts on a down edge in FixedUpdate
// can act twice in one frame.
TEST(InputEdges, EveryComponentOfAFrameSeesTheSameEdgesAndTheNextFrameDoesNot) {
    InputWorld w;
    w.engine.time().fixedDeltaTime = TestWorld::kFrame / 2;  // two fixed steps a frame
    std::vector<std::string> seen;
    gSeen = &seen;
    w.make<EdgeReader>("a");
    w.make<EdgeReader>("b");
    w.frames(1);  // the readers' first frame; nothing pressed yet
    struct Step {
        std::function<void(ScriptedInputSource&)> act;
        const char* expected;
    } steps[] = {
        {[](auto& s) { s.pressButton("Jump"), s.pressKey(KeyCode::M), s.pressPointer(0); }, "DH. DH. DH."},
        {[](auto&) {}, ".H. .H. .H."},
        {[](auto& s) { s.releaseButton("Jump"), s.releaseKey(KeyCode::M), s.releasePointer(0); },
         "..U ..U ..U"},
        {[](auto&) {}, "... ... ..."},
    };
    for (auto& step : steps) {
        // Drops the notes of the previous frame, including those of the readers' first one, so the
        // count of 8 below covers a single frame.
        seen.clear();
        step.act(w.source);
        w.frames(1);
        // 2 readers x (2 fixed steps + Update + LateUpdate)
        ASSERT_EQ(seen.size(), 8u);
        for (auto& s : seen) EXPECT_EQ(s, step.expected);
    }
    // The list is a local declared after the world and is destroyed before it, so the pointer must
    // not keep its address.
    gSeen = nullptr;
}

// A tap presses and releases before any frame has run, yet it must be spread over two frames:
// "110", then "001", then "000". Otherwise a reader that polls once a frame could miss it.
TEST(InputEdges, TapIsDownForOneFrameAndUpTheNext) {
    struct Control {
        const char* name;
        std::function<void(ScriptedInputSource&)> tap;
        std::function<std::string(const Input&)> read;  // down, held, up
    } controls[] = {
        {"button", [](auto& s) { s.tapButton("Fire2"); },
         [](const Input& i) {
             // Adding a bool to '0' gives the character 0 or 1, so down, held and up make a
             // three-digit text.
             return std::string() + char('0' + i.getButtonDown("Fire2")) + char('0' + i.getButton("Fire2")) +
                    char('0' + i.getButtonUp("Fire2"));
         }},
        {"key", [](auto& s) { s.tapKey(KeyCode::Alpha1); },
         [](const Input& i) {
             return std::string() + char('0' + i.getKeyDown(KeyCode::Alpha1)) +
                    char('0' + i.getKey(KeyCode::Alpha1)) + char('0' + i.getKeyUp(KeyCode::Alpha1));
         }},
        {"pointer", [](auto& s) { s.tapPointer(2); },
         [](const Input& i) {
             return std::string() + char('0' + i.getMouseButtonDown(2)) + char('0' + i.getMouseButton(2)) +
                    char('0' + i.getMouseButtonUp(2));
         }},
    };
    for (auto& c : controls) {
        // A fresh world for each control, so no edge is left over from the one before.
        InputWorld w;
        c.tap(w.source);
        std::vector<std::string> frames;
        for (int i = 0; i < 3; ++i) {
            w.frames(1);
            frames.push_back(c.read(w.input));
        }
        EXPECT_EQ(frames, (std::vector<std::string>{"110", "001", "000"})) << c.name;
    }
}

// Taking a key hides the whole press, including its release: without that the third reading would
// be "001", an up edge with no down before it. The hiding ends with the release, so the next press
// reads "110".
TEST(InputEdges, ATakenKeyIsUnseenUntilReleasedThenWorksAgain) {
    InputWorld w;
    auto read = [&] {
        return std::string() + char('0' + w.input.getKeyDown(KeyCode::Escape)) +
               char('0' + w.input.getKey(KeyCode::Escape)) + char('0' + w.input.getKeyUp(KeyCode::Escape));
    };
    std::vector<std::string> seen;
    w.source.pressKey(KeyCode::Escape);
    w.frames(1);
    w.input.takeKey(KeyCode::Escape);  // taken on the frame it went down
    seen.push_back(read());
    w.frames(1);
    seen.push_back(read());
    w.source.releaseKey(KeyCode::Escape);
    w.frames(1);
    seen.push_back(read());  // its release too
    w.source.pressKey(KeyCode::Escape);
    w.frames(1);
    seen.push_back(read());  // a new press is the game's again
    EXPECT_EQ(seen, (std::vector<std::string>{"000", "000", "000", "110"}));
}

// Writes each touch as finger:phase@position+movement, so "0:Moved@15,18+5,-2" is finger 0 at
// 15,18 after moving 5 right and 2 down. Coordinates are cut to whole numbers.
std::string describe(const Input& in) {
    // Indexed by the numeric value of the phase, so the order here has to match TouchPhase.
    static const char* kPhase[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string out;
    for (const Touch& t : in.touches()) {
        if (!out.empty()) out += " ";
        out += std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" +
               std::to_string(static_cast<int>(t.position.x)) + "," +
               std::to_string(static_cast<int>(t.position.y)) + "+" +
               std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
               std::to_string(static_cast<int>(t.deltaPosition.y));
    }
    return out;
}

TEST(InputTouches, PhasesFollowEachFinger) {
    InputWorld w;
    auto& s = w.source;
    struct Step {
        std::function<void()> act;
        const char* expected;
    } steps[] = {
        {[&] {
             s.beginTouch(0, {10, 20, 0});
         },
         "0:Began@10,20+0,0"},
        {[] {}, "0:Stationary@10,20+0,0"},
        {[&] {
             s.moveTouch(0, {15, 18, 0}), s.beginTouch(1, {100, 100, 0});
         },
         "0:Moved@15,18+5,-2 1:Began@100,100+0,0"},
        {[&] {
             // A move and a lift in the same frame give one Ended touch that still carries the
             // movement, from 15 to 16. Both fingers are reported for this one frame and are gone
             // in the next.
             s.moveTouch(0, {16, 18, 0}), s.endTouch(0), s.cancelTouch(1);
         },
         "0:Ended@16,18+1,0 1:Canceled@100,100+0,0"},
        {[] {}, ""},
        // Down and up between two frames: still one frame Began, the next Ended.
        {[&] {
             s.beginTouch(2, {5, 5, 0}), s.endTouch(2);
         },
         "2:Began@5,5+0,0"},
        {[] {}, "2:Ended@5,5+0,0"},
        {[] {}, ""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        w.frames(1);
        EXPECT_EQ(describe(w.input), steps[i].expected) << "frame " << i + 1;
        EXPECT_EQ(w.input.touchCount(), static_cast<int>(w.input.touches().size()));
    }
    // No touch is left after the last step, so index 0 is out of range and yields finger -1.
    EXPECT_EQ(w.input.getTouch(0).fingerId, -1);
}

// A finger must be down to move or end, and cannot begin twice. A lifted finger's number stays in
// use until its release has been sampled.
TEST(InputTouches, SourceRefusesTouchesThatMakeNoSense) {
    ScriptedInputSource s;
    EXPECT_FALSE(s.moveTouch(3, {}));
    EXPECT_FALSE(s.endTouch(3));
    ASSERT_TRUE(s.beginTouch(3, {}));
    EXPECT_FALSE(s.beginTouch(3, {}));
    ASSERT_TRUE(s.endTouch(3));
    // Lifted, but no frame has seen it go yet.
    EXPECT_FALSE(s.beginTouch(3, {}));
    EXPECT_FALSE(s.moveTouch(3, {}));
    InputSnapshot frame;
    // The finger went down and up before any sample, so the first call reports it down and the
    // second reports it lifted. Only then may number 3 begin again.
    s.sample(frame);
    s.sample(frame);
    EXPECT_TRUE(s.beginTouch(3, {}));
}

// A source that reports whatever the test puts in `next`.
struct FixedSource : InputSource {
    InputSnapshot next;
    // Repeats the same state on each call until the test edits it, without the checks
    // ScriptedInputSource makes, so a finger can vanish with no end or cancel.
    void sample(InputSnapshot& out) override { out = next; }
};

TEST(InputTouches, FingerDroppedBySourceReadsCanceledOnce) {
    TestWorld w;
    FixedSource src;
    // Input is given the source's address, so later changes to src.next show up in the following
    // frames.
    Input input(w.engine, &src);
    src.next.touches = {{4, {1, 2, 0}, true, false}};
    w.frames(2);
    // The finger disappears from the snapshot without having ended. Input must notice by comparing
    // with the previous frame, and report Canceled once so that game code is not left waiting for
    // an end.
    src.next.touches.clear();
    w.frames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 4);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Canceled);
    w.frames(1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTouches, FirstTouchActsAsPointerOnlyWhenAsked) {
    InputWorld w;
    w.source.beginTouch(0, {30, 40, 0});
    w.frames(1);
    // Simulation is off at first, so a finger on the screen does not press the pointer.
    EXPECT_FALSE(w.input.getMouseButton(0));

    w.input.setSimulateMouseWithTouches(true);
    w.source.endTouch(0);
    w.source.beginTouch(1, {7, 8, 0});  // the second finger is not the pointer
    w.frames(1);
    EXPECT_FALSE(w.input.getMouseButton(0));  // finger 0 has ended this frame
    EXPECT_EQ(w.input.mousePosition(), (Vec3{30, 40, 0}));
    w.frames(1);
    // Finger 1 began a frame earlier, but finger 0 was still listed as Ended then. The pointer
    // goes down, and jumps to 7,8, only once finger 1 is the first touch.
    EXPECT_TRUE(w.input.getMouseButtonDown(0));
    EXPECT_EQ(w.input.mousePosition(), (Vec3{7, 8, 0}));
    w.source.endTouch(1);
    w.frames(1);
    EXPECT_TRUE(w.input.getMouseButtonUp(0));
}

// The axis is set once and must read the same three frames later; it changes only when the source
// sets it again. A button read as an axis gives 1 while held and 0 after its release.
TEST(InputNames, AxesHoldTheirValueAndButtonsReadAsAxes) {
    InputWorld w;
    w.source.setAxis("Horizontal", 0.5f);
    w.source.pressButton("Jump");
    w.frames(3);
    EXPECT_FLOAT_EQ(w.input.getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(w.input.getAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(w.input.getAxis("Jump"), 1.f);
    w.source.setAxis("Horizontal", 0);
    w.source.releaseButton("Jump");
    w.frames(1);
    EXPECT_FLOAT_EQ(w.input.getAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(w.input.getAxis("Jump"), 0);
}

// A name is known if the game defines it, like Fire2, which this source never sets, or if the
// source offers it, like Crouch. Dash is read through three methods in three frames, nine reads in
// all, and must still warn only once.
TEST(InputNames, UnknownNamesReadNothingAndWarnOncePerName) {
    InputWorld w;
    w.source.pressButton("Crouch");  // offered by the source, so known
    w.source.setAxis("Lean", 0.25f);
    auto warnings = [&](const std::string& name) {
        int n = 0;
        // Searches with the quotes included, so a name that is merely part of a longer one is not
        // counted.
        for (auto& e : w.log().entries())
            if (e.level == LogLevel::Warning && e.text.find("\"" + name + "\"") != std::string::npos) ++n;
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        w.frames(1);
        EXPECT_EQ(w.input.getAxis("Strafe"), 0);
        EXPECT_FALSE(w.input.getButton("Dash"));
        EXPECT_FALSE(w.input.getButtonDown("Dash"));
        EXPECT_FALSE(w.input.getButtonUp("Dash"));
        EXPECT_EQ(w.input.getAxis("Mouse ScrollWheel"), 0);
        EXPECT_FALSE(w.input.getButton("Fire2"));
        EXPECT_TRUE(w.input.getButton("Crouch"));
        EXPECT_FLOAT_EQ(w.input.getAxis("Lean"), 0.25f);
    }
    EXPECT_EQ(warnings("Strafe"), 1);
    EXPECT_EQ(warnings("Dash"), 1);
    for (const char* quiet : {"Mouse ScrollWheel", "Fire2", "Crouch", "Lean"})
        EXPECT_EQ(warnings(quiet), 0) << quiet;
}

// Reading each name back also shows that no two codes share a name. Digit keys have two spellings,
// "1" and the "Alpha0" style, but a longer number such as "12" is no key, and case matters.
TEST(InputNames, KeyNamesAreTheCodesOwn) {
    for (size_t i = 1; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(keyCodeFromName(keyName(key)), key) << keyName(key);
    }
    struct Case {
        const char* name;
        std::optional<KeyCode> code;
    } cases[] = {{"M", KeyCode::M},
                 {"1", KeyCode::Alpha1},
                 {"Alpha0", KeyCode::Alpha0},
                 {"Space", KeyCode::Space},
                 {"LeftShift", KeyCode::LeftShift},
                 {"F12", KeyCode::F12},
                 {"m", std::nullopt},
                 {"None", std::nullopt},
                 {"", std::nullopt},
                 {"12", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(keyCodeFromName(c.name), c.code) << c.name;
}

}  // namespace
}  // namespace pb
