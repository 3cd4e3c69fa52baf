#pragma once
// Turns a collider's designer fields and its object's scale into a Bullet shape, and the key
// that tells when the fields changed enough to need a new one. Internal to the physics sources.
#include <btBulletCollisionCommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace pb {

class CharacterController;

struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    std::array<float, 4> dims{};
    Vec3 center;
    Vec3 scale;
    uint64_t data = 0;
    uint64_t dataSize = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    // Storage the mesh and height-field shapes point into.
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    Vec3 offset;          // from the object's position to the shape's origin, in world axes
    bool rotates = true;  // terrains and controllers stay axis-aligned
    bool canShapeBody = true;
};

ShapeKey shapeKeyOf(const Collider& c, const Vec3& scale);
// False with `error` set when the fields describe no usable shape.
bool buildShape(const Collider& c, const Vec3& scale, BuiltShape& out, std::string& error);
// The capsule of a controller under `scale`: radius and full height (at least 2 * radius).
void controllerCapsule(const CharacterController& cc, const Vec3& scale, float& radius, float& height);

}  // namespace pb
