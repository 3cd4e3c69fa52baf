/*
 * Runs the queries of a navigation world (nearest point, path, raycast) against small meshes built
 * from quads and boxes, and compares the answers with coordinates worked out from the geometry.
 * Two fixtures build their mesh in the constructor for the queries of a test; the last two tests
 * build their own. The walkable mesh ends short of the geometry's edges and its positions are not
 * exact, so expected values are inset and compared with tolerances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "nav_test_support.h"

namespace pb {
namespace {

using test::addObstacle;
using test::addQuad;

// A 20 x 20 floor of the default area, a separate 10 x 10 patch of area 2 and, far away, a
// platform 3 m up.
class NavSampling : public ::testing::Test {
  protected:
    NavSampling() : nav(world.engine) {
        NavMeshGeometry g;
        addQuad(g, 0, 0, 20, 20);
        addQuad(g, 30, 0, 40, 10, 0, 2);
        addQuad(g, 60, 0, 70, 10, 3);
        EXPECT_TRUE(nav.build(g));
    }
    test::TestWorld world;
    NavigationWorld nav;
};

TEST_F(NavSampling, FindsTheNearestPointWithinTheDistanceOnTheMaskedAreas) {
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        uint32_t mask;
        bool found;
        Vec3 expected;  // when found
        int area;
    };
    // The limit is a distance in 3D. From (-1, 0, 10) the inset edge at x = 0.75 is 1.75 away,
    // within 2. From x = 23 the floor's edge at 19.25 is 3.75 away, while the patch begins beyond
    // 30, out of reach of 5. Below the platform the limit of 3.2 leaves 0.2 over its height of 3.
    const Case cases[] = {
        {"straight above the floor", {10, 1, 10}, 2, kNavAllAreas, true, {10, 0, 10}, 1},
        {"too far above the floor", {10, 3, 10}, 2, kNavAllAreas, false, {}, 0},
        {"beside the floor: its edge, eroded by the radius",
         {-1, 0, 10},
         2,
         kNavAllAreas,
         true,
         {0.75f, 0, 10},
         1},
        {"the other area, masked out", {35, 0.5f, 5}, 2, navAreaMask(1), false, {}, 0},
        {"the other area, asked for", {35, 0.5f, 5}, 2, navAreaMask(2), true, {35, 0, 5}, 2},
        {"the other area, every area", {35, 0.5f, 5}, 2, kNavAllAreas, true, {35, 0, 5}, 2},
        {"between floor and patch: the nearer one", {23, 0, 5}, 5, kNavAllAreas, true, {19.25f, 0, 5}, 1},
        {"below a platform: reaches up to it", {65, 0, 5}, 3.2f, kNavAllAreas, true, {65, 3, 5}, 1},
        {"no distance at all", {10, 0.5f, 10}, 0, kNavAllAreas, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = nav.samplePosition(c.point, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.found);
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, c.expected.x, 0.15f);
        EXPECT_NEAR(hit->position.y, c.expected.y, 0.15f);
        EXPECT_NEAR(hit->position.z, c.expected.z, 0.15f);
        // Tighter than the position checks, because it is measured to the point returned and so
        // carries no building error.
        EXPECT_NEAR(hit->distance, distance(hit->position, c.point), 1e-4f);
        EXPECT_LE(hit->distance, c.maxDistance);
        EXPECT_EQ(hit->area, c.area);
    }
}

// Detour would follow a null edge for these; they are refused before they reach it.
TEST_F(NavSampling, PointsThatAreNotNumbersOrOutOfRangeFindNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Vec3& bad : {Vec3{nan, 0, 5}, Vec3{5, inf, 5}, Vec3{1e30f, 0, 5}}) {
        EXPECT_FALSE(nav.samplePosition(bad, 5));
        EXPECT_EQ(nav.calculatePath(bad, {5, 0, 5}).status, NavPathStatus::Invalid);
        EXPECT_EQ(nav.calculatePath({5, 0, 5}, bad).status, NavPathStatus::Invalid);
        EXPECT_FALSE(nav.raycast({5, 0, 5}, bad));
    }
    EXPECT_FALSE(nav.samplePosition({5, 0, 5}, nan));
    // An infinite distance does not mean "without limit"; it is refused like a NaN.
    EXPECT_FALSE(nav.samplePosition({5, 0, 5}, inf));
}

TEST_F(NavSampling, NothingIsFoundWithoutAMesh) {
    nav.clear();
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_FALSE(nav.samplePosition({10, 0, 10}, 5));
    EXPECT_EQ(nav.calculatePath({2, 0, 2}, {18, 0, 18}).status, NavPathStatus::Invalid);
    EXPECT_FALSE(nav.raycast({2, 0, 2}, {18, 0, 18}));
}

// A 40 x 20 floor cut in two by a wall at x = 20, and an island beyond a gap.
class NavPaths : public ::testing::Test {
  protected:
    NavPaths() : nav(world.engine) {
        NavMeshGeometry g;
        addQuad(g, 0, 0, 40, 20);
        // The wall reaches 1 m past the floor on both sides, from z = -1 to 21, so no strip is
        // left to walk round its ends.
        addObstacle(g, 19.5f, -1, 20.5f, 21, 3);
        addQuad(g, 50, 0, 60, 20);
        EXPECT_TRUE(nav.build(g));
    }
    test::TestWorld world;
    NavigationWorld nav;
};

TEST_F(NavPaths, StatusTellsCompleteFromPartialFromInvalid) {
    struct Case {
        const char* what;
        Vec3 from, to;
        NavPathStatus status;
    };
    // Partial needs both ends near the mesh with no connection between them. Invalid means an end
    // has no mesh near it: 10 m above the floor, or at z = 40 where the floor stops at 20.
    const Case cases[] = {
        {"within one half", {2, 0, 2}, {15, 0, 18}, NavPathStatus::Complete},
        {"across the wall", {5, 0, 10}, {35, 0, 10}, NavPathStatus::Partial},
        {"to the island", {5, 0, 10}, {55, 0, 10}, NavPathStatus::Partial},
        {"from high above the mesh", {5, 10, 10}, {15, 0, 10}, NavPathStatus::Invalid},
        {"to far beside the mesh", {5, 0, 10}, {5, 0, 40}, NavPathStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavPath p = nav.calculatePath(c.from, c.to);
        EXPECT_EQ(p.status, c.status);
        if (c.status == NavPathStatus::Invalid) {
            EXPECT_TRUE(p.corners.empty());
            continue;
        }
        ASSERT_GE(p.corners.size(), 2u);
        EXPECT_LT(distance(p.corners.front(), c.from), 0.2f);
        if (c.status == NavPathStatus::Complete)
            EXPECT_LT(distance(p.corners.back(), c.to), 0.2f);
        else  // ends at the reachable point closest to the target: before the wall
            EXPECT_NEAR(p.corners.back().x, 19.5f - 0.75f, 0.3f);
    }
}

TEST_F(NavPaths, RaycastStopsAtTheWallAndPassesAlongIt) {
    auto hit = nav.raycast({5, 0, 10}, {35, 0, 10});
    ASSERT_TRUE(hit);
    // The wall's face at 19.5 less the 0.75 inset gives 18.75, which is 13.75 from the start at x
    // = 5. The normal points back against the ray.
    EXPECT_NEAR(hit->position.x, 18.75f, 0.3f);
    EXPECT_NEAR(hit->distance, 13.75f, 0.3f);
    EXPECT_NEAR(hit->normal.x, -1, 0.05f);
    EXPECT_FALSE(nav.raycast({5, 0, 10}, {15, 0, 12}));
}

// An obstacle in the way, tall or lower than an agent can climb: either way the path goes
// around it and keeps about an agent's radius (0.5) clear of it, less what the outline's
// simplification may take (1.3 cells of 0.25).
TEST(NavObstacles, PathsGoAroundObstaclesOfAnyHeightKeepingTheRadius) {
    for (float height : {2.f, 0.2f}) {
        SCOPED_TRACE(height);
        test::TestWorld world;
        NavigationWorld nav(world.engine);
        NavMeshGeometry g;
        addQuad(g, 0, 0, 30, 30);
        addObstacle(g, 12, 10, 18, 20, height);
        ASSERT_TRUE(nav.build(g));
        const NavPath p = nav.calculatePath({5, 0, 15}, {25, 0, 15});
        ASSERT_EQ(p.status, NavPathStatus::Complete);
        EXPECT_GT(p.corners.size(), 2u);
        // The straight line is 20 long and crosses the box at half its depth; going by the corners
        // of the bare box takes about 23.2.
        EXPECT_GT(p.length(), 20.5f);
        // Every point of the path keeps clear of the obstacle.
        for (size_t i = 1; i < p.corners.size(); ++i)
            for (int s = 0; s <= 20; ++s) {
                // Points along each leg are tested too, since a leg can cut the box though both
                // its corners are clear.
                const Vec3 q = lerp(p.corners[i - 1], p.corners[i], static_cast<float>(s) / 20);
                // Distance to the box on each axis, 0 between its faces: x = 11, z = 22 gives dx =
                // 1 and dz = 2, about 2.24 in all.
                const float dx = std::max({12 - q.x, 0.f, q.x - 18}),
                            dz = std::max({10 - q.z, 0.f, q.z - 20});
                EXPECT_GE(std::sqrt(dx * dx + dz * dz), 0.5f - 0.33f) << q.x << "," << q.z;
            }
        // From the centre the ground beside the box is at least 3 m away, so within 1 m only the
        // top could answer.
        EXPECT_FALSE(nav.samplePosition({15, height, 15}, 1)) << "the obstacle's top is not walkable";
    }
}

// Ground of three columns; the middle of the middle column is mud (area 2).
TEST(NavAreas, CostsAndMasksSteerPathsAroundAnArea) {
    test::TestWorld world;
    NavigationWorld nav(world.engine);
    NavMeshGeometry g;
    addQuad(g, 0, 0, 10, 30);
    addQuad(g, 10, 0, 20, 10);
    addQuad(g, 10, 10, 20, 20, 0, 2);
    addQuad(g, 10, 20, 20, 30);
    addQuad(g, 20, 0, 30, 30);
    ASSERT_TRUE(nav.build(g));
    auto throughMud = [](const NavPath& p) {
        for (size_t i = 1; i < p.corners.size(); ++i)
            for (int s = 0; s <= 40; ++s) {
                const Vec3 q = lerp(p.corners[i - 1], p.corners[i], static_cast<float>(s) / 40);
                // The half metre left out on each side keeps a path that skirts the mud's border
                // from counting as through it.
                if (q.x > 10.5f && q.x < 19.5f && q.z > 10.5f && q.z < 19.5f) return true;
            }
        return false;
    };
    const Vec3 from{5, 0, 15}, to{25, 0, 15};
    EXPECT_TRUE(throughMud(nav.calculatePath(from, to))) << "at equal cost the straight way";
    EXPECT_EQ(nav.calculatePath(from, to).corners.size(), 2u);
    const NavPath masked = nav.calculatePath(from, to, navAreaMask(1));
    EXPECT_EQ(masked.status, NavPathStatus::Complete);
    EXPECT_FALSE(throughMud(masked));
    // Takes effect without a new build. With other ground at 1 per metre, straight on costs about
    // 10 + 10 * 10 = 110, while the way by the mud's corners costs about 24.1, so the detour wins.
    nav.setAreaCost(2, 10);
    const NavPath costly = nav.calculatePath(from, to);
    EXPECT_EQ(costly.status, NavPathStatus::Complete);
    EXPECT_FALSE(throughMud(costly));
    EXPECT_LT(costly.length(), 30.f) << "around the mud, not farther";
}

}  // namespace
}  // namespace pb
