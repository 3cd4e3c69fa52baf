/*
 * Picks a random spot in a ball round a centre and snaps it to the nav mesh.
 */
#include "platform/navigation/random_nav_point.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/navigation/navigation_world.h"

namespace pb {

Vec3 randomInUnitBall(Random& random) {
    const float z = random.range(-1.f, 1.f);
    const float angle = random.range(0.f, 2 * kPi);
    // Volume grows with the cube of the radius: a draw of 0.125 gives 0.5, within which an eighth
    // of the ball lies.
    const float r = std::cbrt(random.value());
    const float ring = std::sqrt(std::max(0.f, 1 - z * z));
    return {ring * std::cos(angle) * r, ring * std::sin(angle) * r, z * r};
}

std::optional<Vec3> randomNavPoint(Engine& engine, const Vec3& centre, float radius, uint32_t areaMask) {
    // Drawn before the service check, so the random stream advances even without navigation.
    const Vec3 around = randomInUnitBall(engine.random()) * radius + centre;
    const NavigationWorld* nav = engine.service<NavigationWorld>();
    if (!nav) return std::nullopt;
    if (auto hit = nav->samplePosition(around, radius, areaMask)) return hit->position;
    return std::nullopt;
}

}  // namespace pb
