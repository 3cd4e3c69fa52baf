// Widgets whose values have a fixed range keep it whatever game code or content asks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

TEST(WidgetRange, FillAmountClampsOnSetAndOnWake) {
    TestWorld world;
    Image& image = world.make("Bar").addComponent<Image>();
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {1.5f, 1.f}, {-0.1f, 0.f}, {NAN, 0.f}}) {
        image.setFillAmount(in);
        EXPECT_FLOAT_EQ(image.fillAmount, out) << in;
    }
    // A designer value out of range, as a scene file sets it before the object wakes.
    GameObject& hidden = world.engine.createObject("Hidden");
    hidden.setActive(false);
    Image& loaded = hidden.addComponent<Image>();
    loaded.fillAmount = 3;
    hidden.setActive(true);
    EXPECT_FLOAT_EQ(loaded.fillAmount, 1);
}

TEST(WidgetRange, ScrollingClampsAndRespectsAxisFlags) {
    TestWorld world;
    GameObject& go = world.make("List");
    ScrollRect& scroll = go.addComponent<ScrollRect>();
    scroll.scrollBy(-0.3f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 0.7f);
    scroll.scrollBy(-5);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 0);
    scroll.scrollBy(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition, 0) << "horizontal scrolling is off";
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 0.5f);
    scroll.vertical = false;
    scroll.horizontal = true;
    scroll.scrollBy(2, 0.2f);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition, 1);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition, 0.5f);
}

}  // namespace
}  // namespace pb
