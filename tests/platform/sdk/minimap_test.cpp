/*
 * Checks how a minimap controller gathers markers, lists the shown ones, and turns world positions
 * into map positions. The fixture builds creatures and reads the controller's answer back as icon
 * names, so tests compare plain strings. A frame runs after markers are created or destroyed,
 * while showing and hiding are checked at once.
 */
#include <gtest/gtest.h>

#include "platform/sdk/minimap_controller.h"
#include "platform/sdk/minimap_marker.h"
#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

class MinimapTest : public ::testing::Test {
  protected:
    // A creature with its marker on a child object, as content builds them.
    MinimapMarker& creature(const std::string& name, bool markerShown = true) {
        GameObject& body = world.make(name);
        GameObject& mark = world.engine.createObject("Marker", &body.transform());
        MinimapMarker& m = mark.addComponent<MinimapMarker>();
        m.icon = name;
        if (!markerShown) m.setShown(false);
        return m;
    }
    std::vector<std::string> visibleIcons() {
        std::vector<std::string> out;
        for (MinimapMarker* m : map.visibleMarkers()) out.push_back(m->icon);
        return out;
    }
    TestWorld world;
    // Must stay below world: members initialize in declaration order and this one is built from
    // it.
    MinimapController& map = world.make("Minimap").addComponent<MinimapController>();
};

TEST_F(MinimapTest, KnowsMarkersHiddenBeforeStartAndListsOnlyShownOnes) {
    MinimapMarker& cat = creature("Cat");
    MinimapMarker& hen = creature("Hen", false);  // hidden before anything started
    world.frames(1);
    EXPECT_EQ(visibleIcons(), std::vector<std::string>{"Cat"});
    // The hidden hen counts here, though it is missing from the visible list.
    EXPECT_EQ(map.markers().size(), 2u);

    hen.setShown(true);
    cat.setShown(false);
    EXPECT_EQ(visibleIcons(), std::vector<std::string>{"Hen"});
    EXPECT_FALSE(cat.shown());
    EXPECT_TRUE(cat.gameObject().transform().parent()->gameObject().activeSelf()) << "the creature stays";
}

TEST_F(MinimapTest, LateMarkersJoinAndDestroyedOnesDropOut) {
    creature("Cat");
    world.frames(1);
    MinimapMarker& fox = creature("Fox");
    world.frames(1);
    EXPECT_EQ(visibleIcons(), (std::vector<std::string>{"Cat", "Fox"}));
    // Destroys the creature's body; the marker goes with it as its child.
    world.engine.destroy(fox.gameObject().transform().parent()->gameObject());
    world.frames(1);
    EXPECT_EQ(visibleIcons(), std::vector<std::string>{"Cat"});
}

TEST_F(MinimapTest, MapPositionsAreOffsetsFromThePlayerTimesZoom) {
    GameObject& dog = world.make("Dog");
    dog.transform().setPosition({10, 5, 20});
    map.setPlayer(dog.transform());
    map.zoom = 2;
    // (12 - 10) * 2 = 4 and (19 - 20) * 2 = -2; the height difference of -5 is dropped, so y is 0.
    EXPECT_EQ(map.toMap({12, 0, 19}), (Vec3{4, 0, -2}));
    map.setPlayer(nullptr);
    // Without a player, offsets are taken from the origin and zoom still applies: 1 * 2 = 2.
    EXPECT_EQ(map.toMap({1, 1, 1}), (Vec3{2, 0, 2}));
}

}  // namespace
}  // namespace pb
