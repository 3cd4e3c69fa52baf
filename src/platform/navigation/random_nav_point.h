#pragma once
// Random destinations for creatures that wander or bolt over the nav mesh.
//
// Contract:
// - randomInUnitBall draws a point uniformly inside the unit ball with exactly three draws (a
//   height, an angle and a cube-root radius), so a search's use of the random stream does not
//   depend on luck.
// - randomNavPoint takes such a point scaled by `radius` around `centre` and returns the nearest
//   mesh point within `radius` of it on the areas of `areaMask`; nothing when the world has no
//   navigation or the sample finds no mesh. Whether the point can be reached is the caller's
//   question (its agent's path).
#include <cstdint>
#include <optional>

#include "platform/core/math.h"

namespace pb {

class Engine;
class Random;

Vec3 randomInUnitBall(Random& random);
std::optional<Vec3> randomNavPoint(Engine& engine, const Vec3& centre, float radius, uint32_t areaMask);

}  // namespace pb
