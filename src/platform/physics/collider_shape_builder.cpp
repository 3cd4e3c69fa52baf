/*
 * Builds a Bullet shape from a collider's fields and its object's scale, and a key that syncRecord
 * in the physics world compares to decide whether that shape is still current. The key only reads
 * fields, so it can be taken for each collider at each step, while building allocates and is done
 * on a change or a refresh. Both switch on shapeKind() and cast to the concrete type, so a field
 * that buildShape starts to read must also enter the key, or writing it would not rebuild the
 * shape.
 */
#include "platform/physics/collider_shape_builder.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace pb {

namespace {

// Floor for half extents, radii and terrain sides, so a zero size or scale still gives Bullet a
// shape with volume.
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

Vec3 absScale(const Vec3& s) {
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

float maxOf(const Vec3& s) {
    return std::max({s.x, s.y, s.z});
}

// Radius scale and height scale of a capsule along `axis`.
void capsuleScales(Axis axis, const Vec3& s, float& radiusScale, float& heightScale) {
    // The scale along the axis stretches the height; the larger of the other two scales the
    // radius, since the section stays a circle. Axis Y under scale (2, 3, 1) gives height scale 3
    // and radius scale 2.
    switch (axis) {
        case Axis::X:
            heightScale = s.x;
            radiusScale = std::max(s.y, s.z);
            break;
        case Axis::Y:
            heightScale = s.y;
            radiusScale = std::max(s.x, s.z);
            break;
        case Axis::Z:
            heightScale = s.z;
            radiusScale = std::max(s.x, s.y);
            break;
    }
}

}  // namespace

// The height never drops below two radii, the point where the capsule is a sphere. Radius 0.5 and
// height 2 under scale (2, 1, 1) give radius 1 and height 2.
void controllerCapsule(const CharacterController& cc, const Vec3& scale, float& radius, float& height) {
    Vec3 s = absScale(scale);
    radius = std::max(kMinExtent, cc.radius * std::max(s.x, s.z));
    height = std::max(2.f * radius, cc.height * s.y);
}

ShapeKey shapeKeyOf(const Collider& c, const Vec3& scale) {
    ShapeKey k;
    k.kind = c.shapeKind();
    k.center = c.center;
    // Kept with its sign, because mesh vertices are baked with the signed scale.
    k.scale = scale;
    switch (k.kind) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            k.dims = {b.size.x, b.size.y, b.size.z, 0};
            break;
        }
        case ColliderShape::Sphere:
            k.dims[0] = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims = {cap.radius, cap.height, static_cast<float>(cap.direction), 0};
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            // Takes the arrays' addresses and lengths, so the comparison costs the same for any
            // mesh size; refresh() rebuilds without asking the key.
            k.data = reinterpret_cast<uintptr_t>(m.vertices.data()) ^
                     (reinterpret_cast<uintptr_t>(m.triangles.data()) << 1);
            k.dataSize = m.vertices.size() * 0x100000001ull + m.triangles.size();
            break;
        }
        case ColliderShape::Terrain:
            if (const Terrain* t = c.gameObject().getComponent<Terrain>()) {
                k.dims = {t->size.x, t->size.y, t->size.z, static_cast<float>(t->resolution)};
                k.data = t->dataVersion();
                k.dataSize = t->heights.size();
            }
            break;
        case ColliderShape::Controller: {
            const auto& cc = static_cast<const CharacterController&>(c);
            k.dims = {cc.radius, cc.height, 0, 0};
            break;
        }
    }
    return k;
}

// On failure out.shape stays null; attach() logs the error and keeps the record, so a later field
// change can still succeed.
bool buildShape(const Collider& c, const Vec3& rawScale, BuiltShape& out, std::string& error) {
    out = BuiltShape{};
    const Vec3 s = absScale(rawScale);
    switch (c.shapeKind()) {
        case ColliderShape::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            // Bullet wants half extents: size (1, 2, 1) under scale (-2, 1, 1) gives (1, 1, 0.5).
            Vec3 half = scale(absScale(b.size), s) * 0.5f;
            half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            // The margin lies inside the box; a thin plate needs a thinner one.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
            out.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere: {
            float r = std::abs(static_cast<const SphereCollider&>(c).radius) * maxOf(s);
            out.shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
            return true;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            float rs = 1, hs = 1;
            capsuleScales(cap.direction, s, rs, hs);
            float r = std::max(kMinExtent, std::abs(cap.radius) * rs);
            // Bullet takes the length between the cap centres, not the full height: radius 0.5 and
            // height 2 give 1, and a height below two radii gives 0, a sphere.
            float cylinder = std::max(0.f, std::abs(cap.height) * hs - 2.f * r);
            switch (cap.direction) {
                case Axis::X:
                    out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                    break;
                case Axis::Y:
                    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                    break;
                case Axis::Z:
                    out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                    break;
            }
            return true;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            if (m.vertices.empty() || m.triangles.empty() || m.triangles.size() % 3 != 0) {
                error = "a mesh collider needs vertices and a multiple of three triangle indices";
                return false;
            }
            // Checked here because Bullet reads the vertices through these indices without a range
            // check.
            for (int i : m.triangles)
                if (i < 0 || static_cast<size_t>(i) >= m.vertices.size()) {
                    error = "mesh triangle index " + std::to_string(i) + " is out of range";
                    return false;
                }
            out.vertices.reserve(m.vertices.size());
            for (const Vec3& v : m.vertices)
                out.vertices.emplace_back(v.x * rawScale.x, v.y * rawScale.y, v.z * rawScale.z);
            out.indices = m.triangles;
            // Holds raw pointers into out.vertices and out.indices, so both must be filled before
            // this and not resized after; they live in BuiltShape for that reason.
            out.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(out.indices.size() / 3), out.indices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(out.vertices.size()),
                out.vertices.front().m_floats, static_cast<int>(sizeof(btVector3)));
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
            // Bullet's triangle mesh cannot be simulated as a moving body, so roleOf makes such a
            // collider a Follower instead of a body part.
            out.canShapeBody = false;
            return true;
        }
        case ColliderShape::Terrain: {
            const Terrain* t = c.gameObject().getComponent<Terrain>();
            if (!t) {
                error = "a terrain collider needs a Terrain on its object";
                return false;
            }
            std::string loadError;
            if (!t->ensureLoaded(&loadError)) {
                error = loadError;
                return false;
            }
            const int res = t->samplesPerSide();
            out.heights.resize(static_cast<size_t>(res) * static_cast<size_t>(res));
            float lo = 0, hi = 0;
            for (int z = 0; z < res; ++z)
                for (int x = 0; x < res; ++x) {
                    float h = t->normalizedHeight(x, z) * t->size.y;
                    out.heights[static_cast<size_t>(z) * static_cast<size_t>(res) + static_cast<size_t>(x)] =
                        h;
                    if (x == 0 && z == 0) lo = hi = h;
                    lo = std::min(lo, h);
                    hi = std::max(hi, h);
                }
            // Flat ground would have a bounding box of no thickness.
            if (hi - lo < 1e-3f) hi = lo + 1e-3f;
            // The shape reads out.heights in place, row by row with x running fastest, as the loop
            // above fills it.
            auto field =
                std::make_unique<btHeightfieldTerrainShape>(res, res, out.heights.data(), lo, hi, 1, false);
            const float sx = std::max(kMinExtent, std::abs(t->size.x)),
                        sz = std::max(kMinExtent, std::abs(t->size.z));
            // The heights are already scaled, so y stays 1. There is one cell fewer than samples:
            // a side of 100 with 101 samples gives cells of 1.
            field->setLocalScaling(
                btVector3(sx / static_cast<float>(res - 1), 1.f, sz / static_cast<float>(res - 1)));
            field->buildAccelerator();
            out.shape = std::move(field);
            // Bullet centres a height field on its bounds; our grid starts at the object.
            out.offset = {sx * 0.5f, (lo + hi) * 0.5f, sz * 0.5f};
            out.rotates = false;
            out.canShapeBody = false;
            return true;
        }
        case ColliderShape::Controller: {
            float r = 0, h = 0;
            controllerCapsule(static_cast<const CharacterController&>(c), rawScale, r, h);
            out.shape = std::make_unique<btCapsuleShape>(r, h - 2.f * r);
            out.rotates = false;
            out.canShapeBody = false;
            return true;
        }
    }
    error = "unknown collider shape";
    return false;
}

}  // namespace pb
