/*
 * Checks what a button press sets off, when it is refused and how its calls are read from content.
 * The fixture builds a canvas, a button below it and a receiver whose components write to
 * UiJournal. Tests fill onClick with calls on that receiver, press, and compare the journal and
 * the world's log with what they expect. A call names an operation and may name a component; one
 * that cannot be carried out is logged as a warning and the next still runs.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/canvas.h"
#include "ui_test_support.h"

namespace pb {
namespace {

using test::TestWorld;
using test::UiJournal;
using test::UiOther;
using test::UiReceiver;

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::registerUiReceivers();
        // The journal is static and outlives each test, so lines from an earlier one would spoil
        // the comparisons.
        UiJournal::lines().clear();
        canvas = &world.make<Canvas>("Canvas");
        button = &world.make<Button>("Play", &canvas->transform());
        // Both components offer Hit, which lets a test tell a call aimed at one component from a
        // call aimed at the whole object.
        receiver = &world.make<UiReceiver, UiOther>("Quest");
    }
    Button& b() { return *button->getComponent<Button>(); }
    // An empty component name leaves the choice open: the operation runs on each component of the
    // target that has it.
    static ButtonCall call(GameObject* target, std::string op, Value arg = {}, std::string component = "") {
        return ButtonCall{target, std::move(component), std::move(op), std::move(arg)};
    }
    size_t warnings() {
        size_t n = 0;
        for (auto& e : world.engine.log().entries()) n += e.level == LogLevel::Warning;
        return n;
    }

    TestWorld world;
    // Borrowed from the world, which is built anew with the fixture for each test.
    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
    GameObject* receiver = nullptr;
};

TEST_F(ButtonTest, PressCountsOnlyWhenInteractableEnabledAndShown) {
    struct Case {
        const char* name;
        bool interactable, enabled, canvasActive;
        bool counts;
    } cases[] = {
        {"usable", true, true, true, true},
        {"not interactable", false, true, true, false},
        {"component disabled", true, false, true, false},
        {"parent hidden", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one world and one button, so journal and log must be emptied or an
        // earlier press would be counted again.
        UiJournal::lines().clear();
        world.log().clear();
        b().onClick = {call(receiver, "Ping")};
        int listened = 0;
        b().listeners = {[&] { ++listened; }};
        b().interactable = c.interactable;
        b().setEnabled(c.enabled);
        canvas->setActive(c.canvasActive);

        EXPECT_EQ(b().press(), c.counts);
        EXPECT_EQ(UiJournal::lines().size(), c.counts ? 1u : 0u);
        EXPECT_EQ(listened, c.counts ? 1 : 0);
        EXPECT_EQ(world.log().containsEvent("pressed Canvas/Play"), c.counts);
        // Put back so that the next row's changes start from a shown, enabled button.
        canvas->setActive(true);
        b().setEnabled(true);
    }
}

TEST_F(ButtonTest, CallsRunInOrderAndBrokenCallsDoNotStopTheRest) {
    GameObject& gone = world.make<UiReceiver>("Gone");
    b().onClick = {
        call(receiver, "Hit", std::string("1")),
        call(&gone, "Ping"),                                    // destroyed below
        call(receiver, "NoSuchOp"),                             // nobody has it
        call(receiver, "Hit", std::string("x"), "NoSuchType"),  // unknown component type
        call(receiver, "Hit", std::string("x"), "Button"),      // target has no Button
        call(receiver, "Hit", std::string("2"), "TestUiOther"),
        call(receiver, "Ping"),
    };
    b().addListener([] { UiJournal::lines().push_back("listener"); });
    // Destroyed only after onClick holds it, so the press meets a target that was valid when the
    // call was set up.
    world.engine.destroyImmediate(gone);

    ASSERT_TRUE(b().press());
    // The first Hit names no component and reaches both; the last names TestUiOther and reaches
    // that one alone. Listeners run after the onClick calls.
    EXPECT_EQ(UiJournal::lines(),
              (std::vector<std::string>{"Quest.Receiver.Hit(1)", "Quest.Other.Hit(1)", "Quest.Other.Hit(2)",
                                        "Quest.Receiver.Ping", "listener"}));
    // One warning for each broken call, named by its position in onClick counted from 0.
    EXPECT_EQ(warnings(), 4u);
    for (const char* index : {"onClick[1]", "onClick[2]", "onClick[3]", "onClick[4]"})
        EXPECT_TRUE(world.log().contains(std::string("Canvas/Play.") + index)) << index;
    // The press is on the timeline before anything it caused.
    ASSERT_FALSE(world.log().entries().empty());
    EXPECT_EQ(world.log().entries().front().text, "pressed Canvas/Play");
}

TEST_F(ButtonTest, HandlerHidingTheButtonLetsThePressFinishAndRefusesTheNext) {
    GameObject& hider = world.make<UiReceiver>("Hider", &button->transform());
    // The hider sits below the button, so its root is the canvas and HideRoot hides the button in
    // the middle of its own press.
    b().onClick = {call(receiver, "Ping"), call(&hider, "HideRoot"), call(receiver, "Ping")};
    ASSERT_TRUE(b().press());
    // The two Pings; HideRoot writes no line of its own.
    EXPECT_EQ(UiJournal::lines().size(), 2u);
    EXPECT_FALSE(canvas->activeInHierarchy());
    EXPECT_FALSE(b().press());
}

TEST_F(ButtonTest, ContentBindsCallsByPathWithComponentOptional) {
    const nlohmann::json onClick = nlohmann::json::parse(R"([
        {"target": "Quest", "op": "Hit", "argument": "a"},
        {"target": "Quest", "component": "TestUiReceiver", "op": "Ping"}
    ])");
    const TypeInfo* type = TypeRegistry::global().find("Button");
    ASSERT_NE(type, nullptr);
    test::WorldDecodeContext ctx(world.engine);
    // Starts the path put before each error, which the decoder extends with the index and key, as
    // in onClick[0].opp below.
    ctx.fieldPath = "onClick";
    type->field("onClick")->decode(b(), onClick, ctx);
    EXPECT_EQ(ctx.errors, std::vector<std::string>{});
    ASSERT_TRUE(b().press());
    EXPECT_EQ(UiJournal::lines(), (std::vector<std::string>{"Quest.Receiver.Hit(a)", "Quest.Other.Hit(a)",
                                                            "Quest.Receiver.Ping"}));

    type->field("onClick")->decode(b(), nlohmann::json::parse(R"([{"target": "Quest", "opp": "Ping"}])"),
                                   ctx);
    // The context is reused with no errors in it, so the misspelt key accounts for the single
    // entry; the absent op adds none.
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(ctx.errors[0], "onClick[0].opp: unknown field");
}

}  // namespace
}  // namespace pb
