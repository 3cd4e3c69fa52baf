/*
 * Checks that a terrain's sampled heights and normals agree with the collider that rays hit,
 * whether the heights are set in code, written at run time or read from a file. Samples are
 * fractions of the terrain's height: each is multiplied by size.y, and the object's own position
 * is added for world heights. The file tests write JSON into a temporary terrains folder, then
 * load it by name through a Terrain and its collider.
 */
#include "platform/physics/terrain.h"

#include <gtest/gtest.h>

#include <fstream>

#include "physics_test_world.h"
#include "platform/core/random.h"
#include "platform/physics/terrain_collider.h"

namespace pb {
namespace {

using test::PhysicsTestWorld;

// An uneven grid: every sample differs, so a swapped axis or a flipped diagonal shows.
std::vector<float> bumpyHeights(int res, uint64_t seed) {
    Random r(seed);
    std::vector<float> h;
    for (int i = 0; i < res * res; ++i) h.push_back(r.range(0.f, 1.f));
    return h;
}

TEST(TerrainSurface, SampledHeightAndNormalMatchWhatTheColliderIsHit) {
    PhysicsTestWorld w;
    auto& land = w.world.make("land");
    // The position is the terrain's low corner. With a size of 40 by 30 it covers x from -20 to 20
    // and z from 10 to 40, the range the random points are drawn from.
    land.transform().setPosition({-20, 3, 10});
    auto& t = land.addComponent<Terrain>();
    t.size = {40, 5, 30};
    t.setHeights(9, bumpyHeights(9, 3));
    land.addComponent<TerrainCollider>();
    Random r(5);
    for (int i = 0; i < 300; ++i) {
        const Vec3 p{r.range(-20.f, 20.f), 0, r.range(10.f, 40.f)};
        auto hit = w.physics.raycast({p.x, 50, p.z}, {0, -1, 0});
        ASSERT_TRUE(hit);
        ASSERT_EQ(hit->collider, land.getComponent<Collider>());
        EXPECT_NEAR(hit->point.y, t.worldHeight(p), 2e-3f) << p.x << "," << p.z;
        EXPECT_NEAR(t.SampleHeight(p), t.worldHeight(p) - 3, 1e-5f)
            << "measured from the terrain's own height";
        const Vec3 n = t.SampleNormal(p);
        EXPECT_NEAR(dot(n, hit->normal), 1.f, 1e-3f) << p.x << "," << p.z;
    }
    // The grid's corners are its first and last samples; outside, the nearest edge holds.
    EXPECT_NEAR(t.SampleHeight({-20, 0, 10}), t.normalizedHeight(0, 0) * 5, 1e-5f);
    EXPECT_NEAR(t.SampleHeight({20, 0, 40}), t.normalizedHeight(8, 8) * 5, 1e-5f);
    // The x index comes first: x = 20, z = 10 is sample (8, 0).
    EXPECT_NEAR(t.SampleHeight({20, 0, 10}), t.normalizedHeight(8, 0) * 5, 1e-5f);
    EXPECT_NEAR(t.SampleHeight({-100, 0, 40}), t.normalizedHeight(0, 8) * 5, 1e-5f);
    EXPECT_EQ(w.physics.activeTerrain(), &t);
}

TEST(TerrainSurface, HeightsWrittenAtRunTimeReachTheCollider) {
    PhysicsTestWorld w;
    auto& land = w.world.make("land");
    auto& t = land.addComponent<Terrain>();
    t.size = {10, 4, 10};
    land.addComponent<TerrainCollider>();
    EXPECT_NEAR(w.physics.raycast({5, 10, 5}, {0, -1, 0})->point.y, 0, 1e-3f) << "no data: flat";
    // The fields are written directly, without setHeights, and one step later the collider must
    // show them: 0.5 * 4 = 2.
    t.heights.assign(4, 0.5f);
    t.resolution = 2;
    w.steps(1);
    EXPECT_NEAR(w.physics.raycast({5, 10, 5}, {0, -1, 0})->point.y, 2, 1e-3f);
}

class TerrainFiles : public ::testing::Test {
  protected:
    TerrainFiles() { std::filesystem::create_directories(dir); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / (name + ".json")) << text;
    }
    // The size and file name are set before the collider is added. The samples, or the logged
    // fault, are ready when this returns, and the tests read them without a step in between.
    Terrain& load(const std::string& name) {
        auto& land = world.make("land");
        auto& t = land.addComponent<Terrain>();
        t.size = {10, 10, 10};
        t.heightmap = name;
        land.addComponent<TerrainCollider>();
        return t;
    }
    // The order of these members matters: dir is taken from world, and physics is built from both.
    test::TestWorld world;
    std::filesystem::path dir = world.dataDir.path() / "terrains";
    PhysicsWorld physics{world.engine, dir};
};

TEST_F(TerrainFiles, AHeightMapFileGivesTheSamples) {
    // x runs fastest in the list, so these samples rise along x from 0 to the full height of 10
    // and do not change with z. At x = 7.5 the height is 7.5.
    write("ramp", R"({"resolution": 2, "heights": [0, 1, 0, 1]})");
    Terrain& t = load("ramp");
    EXPECT_NEAR(t.SampleHeight({5, 0, 3}), 5, 1e-4f);
    EXPECT_NEAR(physics.raycast({7.5f, 20, 1}, {0, -1, 0})->point.y, 7.5f, 1e-3f);
    EXPECT_FALSE(world.log().contains("terrain"));
}

TEST_F(TerrainFiles, BadHeightMapsAreRefusedWithTheirFaultAndLeaveItFlat) {
    struct Case {
        const char* name;
        const char* text;  // null: no such file
        const char* fault;
    };
    // The sample count must be the resolution squared: 3 needs 9, so a list of four is short.
    const Case cases[] = {
        {"missing", nullptr, "cannot read"},
        {"garbled", "{\"resolution\": 2, \"heights\": [0, 1", "not a JSON object"},
        {"short", R"({"resolution": 3, "heights": [0, 1, 0, 1]})", "needs 9"},
        {"tiny", R"({"resolution": 1, "heights": [0]})", "outside 2.."},
        {"words", R"({"resolution": 2, "heights": [0, "1", 0, 1]})", "list of numbers"},
        {"../escape", nullptr, "plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) write(c.name, c.text);
        world.log().clear();
        Terrain& t = load(c.name);
        EXPECT_TRUE(world.log().contains(c.fault));
        EXPECT_TRUE(world.log().contains("land"));
        EXPECT_EQ(t.SampleHeight({5, 0, 5}), 0);
        EXPECT_NEAR(physics.raycast({5, 20, 5}, {0, -1, 0})->point.y, 0, 1e-3f);
        // Each case adds another land at the same place in the same world. Switching this one off
        // keeps it from answering the next case's ray.
        t.gameObject().setActive(false);
    }
}

}  // namespace
}  // namespace pb
