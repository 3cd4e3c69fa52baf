#include "platform/physics/upright_capsule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics_test_world.h"
#include "platform/core/random.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace pb {
namespace {

TEST(UprightCapsule, ClosestContactOfLevelStackedAndCoincidentPairs) {
    struct Case {
        const char* what;
        UprightCapsule a, b;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"side by side", {{3, 1, 0}, 0.5f, 0.5f}, {{0, 1.2f, 0}, 1, 0.3f}, 1.5f, {1, 0, 0}},
        {"overlapping", {{0, 0, 1}, 0.5f, 1}, {{0, 0.5f, 0}, 1, 0}, -0.5f, {0, 0, 1}},
        {"one above the other", {{0, 5, 0}, 0.5f, 1}, {{0, 0, 0}, 0.5f, 1}, 2, {0, 1, 0}},
        {"level, aslant", {{3, 2, 4}, 1, 1}, {{0, 0, 0}, 1, 1}, 3, {0.6f, 0, 0.8f}},
        {"same axis", {{2, 0, 2}, 1, 1}, {{2, 1, 2}, 1, 1}, -2, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const CapsuleContact got = closestContact(c.a, c.b);
        EXPECT_NEAR(got.distance, c.distance, 1e-5f) << c.what;
        EXPECT_NEAR(distance(got.normal, c.normal), 0, 1e-5f) << c.what;
    }
    // Higher up, the gap is between the round ends: the axes' ends are (3, 4, 4) apart.
    const CapsuleContact ends = closestContact({{3, 6, 4}, 1, 1}, {{0, 0, 0}, 1, 1});
    EXPECT_NEAR(ends.distance, std::sqrt(41.f) - 2, 1e-5f);
    EXPECT_NEAR(distance(ends.normal, Vec3{3, 4, 4} / std::sqrt(41.f)), 0, 1e-5f);
}

TEST(UprightCapsule, SweepMeetsTheSideTheEndsOrNothing) {
    struct Case {
        const char* what;
        UprightCapsule a;
        Vec3 motion;
        UprightCapsule b;
        bool hits;
        float fraction;
        Vec3 normal, point;
    };
    const Case cases[] = {
        {"head on",
         {{-5, 1, 0}, 0.5f, 0.5f},
         {10, 0, 0},
         {{0, 1, 0}, 0.5f, 0.5f},
         true,
         0.4f,
         {-1, 0, 0},
         {-0.5f, 1, 0}},
        {"passing by", {{-5, 1, 1.2f}, 0.5f, 0.5f}, {10, 0, 0}, {{0, 1, 0}, 0.5f, 0.5f}, false, 0, {}, {}},
        {"stopping short", {{-5, 1, 0}, 0.5f, 0.5f}, {3, 0, 0}, {{0, 1, 0}, 0.5f, 0.5f}, false, 0, {}, {}},
        {"moving away", {{-5, 1, 0}, 0.5f, 0.5f}, {-3, 0, 0}, {{0, 1, 0}, 0.5f, 0.5f}, false, 0, {}, {}},
        // A sphere falling on the top end: centres 1 + 0.25 apart when they touch.
        {"falling on top",
         {{0, 5, 0}, 0.25f, 0},
         {0, -5, 0},
         {{0, 1, 0}, 1, 0.5f},
         true,
         (5 - 1.5f - 1.25f) / 5,
         {0, 1, 0},
         {0, 2.5f, 0}},
        // A higher capsule meets the top end from the side: its lower end is 0.8 above the
        // other's upper end, so the two meet 0.6 apart sideways.
        {"over the top end",
         {{-4, 2.8f, 0}, 0.5f, 0.5f},
         {8, 0, 0},
         {{0, 1, 0}, 0.5f, 0.5f},
         true,
         3.4f / 8,
         {-0.6f, 0.8f, 0},
         {-0.3f, 1.9f, 0}},
        {"already touching",
         {{1, 1, 0}, 0.5f, 0.5f},
         {0, 0, 1},
         {{0, 1, 0}, 0.5f, 0.5f},
         true,
         0,
         {1, 0, 0},
         {0.5f, 1, 0}},
    };
    for (const Case& c : cases) {
        const auto hit = sweepCapsule(c.a, c.motion, c.b);
        ASSERT_EQ(hit.has_value(), c.hits) << c.what;
        if (!hit) continue;
        // Where the sweep stops, the two touch, and the normal and point say where.
        const UprightCapsule at{c.a.center + c.motion * hit->fraction, c.a.radius, c.a.halfSegment};
        EXPECT_NEAR(closestContact(at, c.b).distance, 0, 1e-4f) << c.what;
        EXPECT_NEAR(distance(hit->normal, closestContact(at, c.b).normal), 0, 1e-4f) << c.what;
        EXPECT_NEAR(distance(hit->point, c.b.center), 0, c.b.radius + c.b.halfSegment + 1e-4f) << c.what;
        if (c.normal != Vec3{}) {
            EXPECT_NEAR(hit->fraction, c.fraction, 1e-5f) << c.what;
            EXPECT_NEAR(distance(hit->normal, c.normal), 0, 1e-5f) << c.what;
            EXPECT_NEAR(distance(hit->point, c.point), 0, 1e-5f) << c.what;
        }
    }
}

// The controller leaves out of Bullet's sweeps the pairs the closed form keeps apart: that is
// sound only if Bullet's own cast never stops before the gap has closed to the margin it uses.
TEST(UprightCapsule, BulletsCastNeverStopsBeforeTheGapCloses) {
    constexpr float kMargin = 0.01f;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    Random r(11);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const UprightCapsule a{{r.range(-2.f, 2.f), r.range(-2.f, 2.f), r.range(-2.f, 2.f)},
                               r.range(0.2f, 0.6f),
                               r.value() < 0.3f ? 0.f : r.range(0.f, 0.6f)};
        const UprightCapsule b{{0, 0, 0}, r.range(0.2f, 0.6f), r.range(0.f, 0.6f)};
        if (closestContact(a, b).distance < kMargin) continue;
        // Aimed near the other one's centre, so that most sweeps meet it, some barely.
        const Vec3 aim{r.range(-1.f, 1.f), r.range(-1.f, 1.f), r.range(-1.f, 1.f)};
        const Vec3 motion = (aim - a.center) * r.range(0.5f, 1.5f);
        btCapsuleShape moving(a.radius, 2 * a.halfSegment), standing(b.radius, 2 * b.halfSegment);
        btCollisionObject other;
        other.setCollisionShape(&standing);
        other.setWorldTransform(btTransform::getIdentity());
        world.addCollisionObject(&other);
        btCollisionWorld::ClosestConvexResultCallback cb(toBt(a.center), toBt(a.center + motion));
        world.convexSweepTest(&moving, btTransform(btQuaternion::getIdentity(), toBt(a.center)),
                              btTransform(btQuaternion::getIdentity(), toBt(a.center + motion)), cb, 0);
        world.removeCollisionObject(&other);
        const auto exact = sweepCapsule(a, motion, b);
        UprightCapsule wider = b;
        wider.radius += kMargin;
        const auto near = sweepCapsule(a, motion, wider);
        if (!cb.hasHit()) continue;
        ++hits;
        ASSERT_TRUE(near) << "case " << i;
        EXPECT_LE(near->fraction, cb.m_closestHitFraction) << "case " << i;
        // Bullet stops its cast within a millimetre or so of the surface.
        const UprightCapsule stop{a.center + motion * cb.m_closestHitFraction, a.radius, a.halfSegment};
        const float gap = closestContact(stop, b).distance;
        EXPECT_LT(gap, 2e-3f) << "case " << i;
        EXPECT_GT(gap, -1e-4f) << "case " << i;
        if (exact) {
            EXPECT_LE(cb.m_closestHitFraction, exact->fraction + 1e-6f) << "case " << i;
        }
    }
    EXPECT_GT(hits, 100) << "the cases should mostly meet";
}

// Terrain candidates are left out of a controller's queries when the height samples keep the
// terrain clear below the query's box.
TEST(UprightCapsule, TerrainBelowOnlyWhereEverySampleNearbyIsClear) {
    test::PhysicsTestWorld w;
    auto& land = w.world.make("land");
    land.transform().setPosition({-10, 1, -10});
    auto& t = land.addComponent<Terrain>();
    t.size = {20, 4, 20};
    Random heights(2);
    std::vector<float> h;
    for (int i = 0; i < 11 * 11; ++i) h.push_back(heights.value());
    t.setHeights(11, h);
    auto& collider = land.addComponent<TerrainCollider>();
    w.steps(1);
    const btCollisionObject* o = nullptr;
    for (auto& rec : w.physics.impl().colliders)
        if (rec->collider == &collider) o = rec->bullet.get();
    ASSERT_NE(o, nullptr);
    const float highest = 1 + 4 * *std::max_element(h.begin(), h.end());
    constexpr float kGap = 0.05f;
    Random r(4);
    int clear = 0, unclear = 0;
    for (int i = 0; i < 300; ++i) {
        const Vec3 lo{r.range(-12.f, 10.f), r.range(1.f, 6.f), r.range(-12.f, 10.f)};
        const Vec3 hi = lo + Vec3{r.range(0.f, 2.f), 1, r.range(0.f, 2.f)};
        // The highest surface within kGap of the box, sampled finely.
        float top = -1e9f;
        for (float x = lo.x - kGap; x <= hi.x + kGap; x += 0.05f)
            for (float z = lo.z - kGap; z <= hi.z + kGap; z += 0.05f)
                if (x >= -10 && x <= 10 && z >= -10 && z <= 10) top = std::max(top, t.worldHeight({x, 0, z}));
        if (PhysicsWorld::Impl::terrainBelow(o, lo, hi, kGap)) {
            ++clear;
            EXPECT_LT(top, lo.y - kGap) << "case " << i;
        } else {
            ++unclear;
        }
    }
    EXPECT_GT(clear, 50);
    EXPECT_GT(unclear, 50);
    EXPECT_TRUE(PhysicsWorld::Impl::terrainBelow(o, {30, 0, 30}, {31, 1, 31}, kGap)) << "off the grid";
    EXPECT_TRUE(PhysicsWorld::Impl::terrainBelow(o, {-10, highest + 2 * kGap, -10}, {10, 9, 10}, kGap))
        << "above it all";
    EXPECT_FALSE(PhysicsWorld::Impl::terrainBelow(o, {-10, highest, -10}, {10, 9, 10}, kGap))
        << "down to the highest sample";
}

}  // namespace
}  // namespace pb
