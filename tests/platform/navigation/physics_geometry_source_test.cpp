/*
 * Checks what the navigation mesh takes from the physics scene: terrain as walkable ground, and
 * box colliders as obstacles depending on a marker and a rigidbody. The fixture builds the terrain
 * and registers the geometry source; a test then adds its walls and calls buildFromScene() before
 * it samples positions or asks for paths.
 */
#include "platform/navigation/physics_geometry_source.h"

#include <gtest/gtest.h>

#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"
#include "test_world.h"

namespace pb {
namespace {

// A 60 x 60 terrain with a plateau 3 m high in the middle; a wall across its west half.
class PhysicsGeometry : public ::testing::Test {
  protected:
    void SetUp() override {
        world.engine.log().setEcho(false);
        GameObject& ground = world.make("Ground");
        ground.transform().setPosition({-30, 0, -30});
        Terrain& t = ground.addComponent<Terrain>();
        t.size = {60, 10, 60};
        std::vector<float> h(21 * 21, 0.f);
        // Samples lie 60 / 20 = 3 m apart, so indices 8 to 12 cover -6 to 6 m on both axes, and
        // 0.3 of the 10 m height gives 3 m.
        for (int z = 8; z <= 12; ++z)
            for (int x = 8; x <= 12; ++x) h[static_cast<size_t>(z * 21 + x)] = 0.3f;
        t.setHeights(21, h);
        navigation.addSource(source);
    }
    GameObject& wall(bool marked, int area) {
        GameObject& w = world.make("Wall");
        w.transform().setPosition({-10, 2, 0});
        // Spans z from -30 to 30, the terrain's whole depth, so a path from x = -20 to x = 20
        // can't go round it.
        w.addComponent<BoxCollider>().size = {1, 4, 60};
        if (marked) w.addComponent<NavMeshModifier>().area = area;
        return w;
    }

    // Declared first because the members below are built from its engine and must be destroyed
    // before it.
    test::TestWorld world;
    PhysicsWorld physics{world.engine};
    PhysicsGeometrySource source{world.engine};
    NavigationWorld navigation{world.engine};
};

TEST_F(PhysicsGeometry, TerrainIsWalkableGroundAtItsHeight) {
    ASSERT_TRUE(navigation.buildFromScene());
    auto onPlateau = navigation.samplePosition({0, 10, 0}, 10);
    ASSERT_TRUE(onPlateau);
    EXPECT_NEAR(onPlateau->position.y, 3.f, 0.5f);
    auto onMeadow = navigation.samplePosition({-20, 1, 20}, 3);
    ASSERT_TRUE(onMeadow);
    EXPECT_NEAR(onMeadow->position.y, 0.f, 0.5f);
}

TEST_F(PhysicsGeometry, OnlyMarkedStaticCollidersCount) {
    struct Case {
        const char* what;
        bool marked;
        int area;
        bool moving;
        bool blocks;
    } cases[] = {
        {"unmarked wall", false, 1, false, false},
        {"obstacle", true, kNavAreaNotWalkable, false, true},
        {"obstacle on a rigidbody", true, kNavAreaNotWalkable, true, false},
    };
    for (const auto& c : cases) {
        GameObject& w = wall(c.marked, c.area);
        if (c.moving) w.addComponent<Rigidbody>().isKinematic = true;
        ASSERT_TRUE(navigation.buildFromScene()) << c.what;
        NavPath path = navigation.calculatePath({-20, 0, 0}, {20, 0, 0});
        EXPECT_EQ(path.status, c.blocks ? NavPathStatus::Partial : NavPathStatus::Complete) << c.what;
        // The cases share one world, so this wall must be gone before the next build gathers
        // colliders.
        world.engine.destroyImmediate(w);
    }
}

}  // namespace
}  // namespace pb
