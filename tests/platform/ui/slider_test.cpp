/*
 * Checks how a slider settles a value, whom it tells and when it refuses a drag. setValue fits the
 * value to the range, rounds it if whole numbers are asked for, and notifies onValueChanged calls
 * and listeners only when the value really changes. drag first checks that the slider is
 * interactable and active, while setValue skips the interactable check.
 */
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace pb {
namespace {

using test::TestWorld;
using test::UiJournal;

class SliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::registerUiReceivers();
        UiJournal::lines().clear();
        receiver = &world.make<test::UiReceiver>("Music");
        slider = world.make<Slider>("Volume").getComponent<Slider>();
    }
    TestWorld world;
    GameObject* receiver = nullptr;
    Slider* slider = nullptr;
};

TEST_F(SliderTest, SetValueClampsAndRoundsWholeNumbers) {
    // In the less plain rows, 0.6 rounds up to 1 inside 0.5 to 9.5, a range given backwards (10 to
    // 0) still accepts 5, and NAN falls to the minimum.
    struct Case {
        float min, max;
        bool whole;
        float in, out;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 3, 1},   {0, 1, false, -2, 0},
        {0, 10, true, 4.6f, 5},      {0, 10, true, 11, 10}, {0.5f, 9.5f, true, 0.6f, 1},
        {10, 0, false, 5, 5},        {0, 1, false, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " whole " << c.whole << " in " << c.in);
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // Just above the minimum in the 0 to 1 rows, so a row expecting 0 passes only if setValue
        // moves the value.
        slider->setValueWithoutNotify(c.min + 0.123f);
        slider->setValue(c.in);
        EXPECT_FLOAT_EQ(slider->value, c.out);
    }
}

TEST_F(SliderTest, ChangeNotifiesWithTheNewValueUnlessTheDesignerGaveAnArgument) {
    // Value has no argument and receives the slider's number; Hit keeps its own "fixed" whatever
    // the number is.
    slider->onValueChanged = {{receiver, "", "Value", {}}, {receiver, "", "Hit", std::string("fixed")}};
    std::vector<float> heard;
    slider->addListener([&](float v) { heard.push_back(v); });
    slider->setValue(0.5f);
    slider->setValue(0.5f);  // unchanged: no event
    slider->setValue(7);     // clamps to 1
    EXPECT_EQ(UiJournal::lines(),
              (std::vector<std::string>{
                  "Music.Receiver.Value(" + std::to_string(0.5f) + ")", "Music.Receiver.Hit(fixed)",
                  "Music.Receiver.Value(" + std::to_string(1.f) + ")", "Music.Receiver.Hit(fixed)"}));
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.f}));
}

TEST_F(SliderTest, DragIsRefusedWhenNotInteractableButCodeStillSets) {
    slider->interactable = false;
    EXPECT_FALSE(slider->drag(0.8f));
    EXPECT_FLOAT_EQ(slider->value, 0);
    slider->setValue(0.8f);
    EXPECT_FLOAT_EQ(slider->value, 0.8f);
    slider->interactable = true;
    slider->gameObject().setActive(false);
    EXPECT_FALSE(slider->drag(0.2f));
    slider->gameObject().setActive(true);
    EXPECT_TRUE(slider->drag(0.2f));
    EXPECT_FLOAT_EQ(slider->value, 0.2f);
}

TEST_F(SliderTest, HandlerSettingTheSameSliderDoesNotRecurse) {
    int calls = 0;
    // setValue(1) calls the listener with 1, and its inner setValue(0.5) stores the value without
    // a second notice. Otherwise each notice would halve the value and raise another.
    slider->addListener([&](float v) {
        ++calls;
        slider->setValue(v / 2);
    });
    slider->setValue(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
}

}  // namespace
}  // namespace pb
