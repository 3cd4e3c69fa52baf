/*
 * Checks two random point helpers: the draw inside a unit ball, by its spread and its use of the
 * random stream, and the pick of a point on a navigation mesh, by its reach, its height and the
 * cases that yield none.
 */
#include "platform/navigation/random_nav_point.h"

#include <gtest/gtest.h>

#include "nav_test_support.h"
#include "platform/navigation/navigation_world.h"

namespace pb {
namespace {

bool sameStream(Random a, Random b) {
    // Both generators are taken by value, so comparing them leaves the caller's streams where they
    // were.
    return a.next() == b.next() && a.next() == b.next();
}

TEST(RandomNavPoint, BallPointsAreUniformInsideTheBallAtThreeDrawsEach) {
    Random random(11);
    int inner = 0;
    Vec3 sum;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        Random replay = random;
        const Vec3 p = randomInUnitBall(random);
        for (int d = 0; d < 3; ++d) replay.next();
        ASSERT_TRUE(sameStream(random, replay)) << "draw " << i;
        ASSERT_LE(p.length(), 1.0001f);
        inner += p.length() <= 0.5f;
        sum = sum + p;
    }
    EXPECT_NEAR(double(inner) / kDraws, 0.125, 0.01) << "an eighth of the volume lies within half the radius";
    // Each axis of a uniform ball has a variance of 1/5, so the mean of 20000 draws strays by
    // about 0.003; 0.02 catches a lopsided draw.
    EXPECT_LT((sum * (1.f / kDraws)).length(), 0.02f);
}

TEST(RandomNavPoint, ANavPointLiesOnTheMeshOrIsNone) {
    test::TestWorld w;
    EXPECT_FALSE(randomNavPoint(w.engine, {}, 10, kNavAllAreas)) << "no navigation in the world";
    NavigationWorld nav(w.engine);
    NavMeshGeometry g;
    test::addQuad(g, 0, 0, 40, 40);
    ASSERT_TRUE(nav.build(g));
    for (int i = 0; i < 50; ++i) {
        auto p = randomNavPoint(w.engine, {20, 0, 20}, 10, kNavAllAreas);
        ASSERT_TRUE(p);
        EXPECT_LE(distance(*p, {20, 0, 20}), 20.f);
        EXPECT_NEAR(p->y, 0, 0.5f);
    }
    EXPECT_FALSE(randomNavPoint(w.engine, {200, 0, 200}, 10, kNavAllAreas)) << "no mesh within reach";
}

}  // namespace
}  // namespace pb
