#include "platform/physics/character_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/engine.h"
#include "platform/physics/collider_fields.h"
#include "platform/physics/collider_shape_builder.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace pb {

static const bool registered =
    registerComponent<CharacterController>("CharacterController", [](TypeBuilder<CharacterController>& t) {
        addColliderFields(t, false);
        t.field("radius", &CharacterController::radius)
            .field("height", &CharacterController::height)
            .field("slopeLimit", &CharacterController::slopeLimit)
            .field("stepOffset", &CharacterController::stepOffset)
            .field("skinWidth", &CharacterController::skinWidth)
            .field("minMoveDistance", &CharacterController::minMoveDistance);
    });

namespace {

struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vec3 point, normal;
    Collider* collider = nullptr;
};

constexpr int kSlideIterations = 5;
constexpr int kDepenetrationIterations = 4;
constexpr float kTiny = 1e-5f;
// Contacts shallower than this are left alone; deeper ones are pushed out by this much more.
constexpr float kPenetrationSlop = 1e-3f;
// A step may land this much above stepOffset (the skin is measured with some play).
constexpr float kStepPlay = 0.01f;
// Stopping skinWidth clear of a surface met at a slant needs a longer stop along the motion;
// below this slant the stop stays bounded and sliding takes over.
constexpr float kMinSlant = 0.2f;
// Beyond a move's own reach, the room its box of nearby leaves leaves for pushes out of overlaps.
constexpr float kNearSlack = 0.1f;

// How far to go along `dir` towards a surface met after `hitDistance`, to stay `skin` clear of it.
float approach(const SweepHit& s, const Vec3& dir, float skin, float limit) {
    const float slant = std::max(-dot(dir, s.normal), kMinSlant);
    return std::clamp(s.distance - skin / slant, 0.f, limit);
}

// What blocks a controller: solid colliders that are static, kinematic or other controllers,
// not its own object's nor its children's, not ignored by layer or pair.
bool blocks(const PhysicsWorld::Impl& impl, const ColliderRecord& self, const btCollisionObject* o) {
    const RecordBase* rec = PhysicsWorld::Impl::recordOf(o);
    if (!rec || rec == &self) return false;
    GameObject* go = nullptr;
    if (rec->isBody) {
        auto* b = static_cast<const BodyRecord*>(rec);
        if (!b->kinematic || b->parts.empty()) return false;
        go = b->object;
    } else {
        auto* r = static_cast<const ColliderRecord*>(rec);
        if (r->trigger) return false;
        if (r->rigidbody && !r->rigidbody->isKinematic && r->role != ColliderRole::Controller) return false;
        go = r->object;
    }
    if (go == self.object || go->transform().isChildOf(self.object->transform())) return false;
    if (impl.layersIgnore(self.object->layer(), go->layer())) return false;
    if (impl.ignoredPairs.empty()) return true;
    if (!rec->isBody)
        return !impl.pairIgnored(*self.collider, *static_cast<const ColliderRecord*>(rec)->collider);
    for (auto* p : static_cast<const BodyRecord*>(rec)->parts)
        if (!impl.pairIgnored(*self.collider, *p->collider)) return true;
    return false;
}

// Most of what a controller's queries meet in a crowd is other controllers' upright capsules,
// and under them the terrain. Bullet's exact tests of those cost far more than the closed-form
// tests of upright_capsule.h and a look at the height samples below, and a candidate these keep
// farther away than kCertainGap (well beyond Bullet's own tolerances) can neither hit nor touch:
// leaving it out changes no result. Only what may really meet goes on to Bullet's own tests.
constexpr float kCertainGap = 0.01f;

// The box a capsule covers moving from `a` to `b`.
void sweptBox(const UprightCapsule& a, const Vec3& b, Vec3& lo, Vec3& hi) {
    const float reachY = a.halfSegment + a.radius;
    lo = {std::min(a.center.x, b.x) - a.radius, std::min(a.center.y, b.y) - reachY,
          std::min(a.center.z, b.z) - a.radius};
    hi = {std::max(a.center.x, b.x) + a.radius, std::max(a.center.y, b.y) + reachY,
          std::max(a.center.z, b.z) + a.radius};
}

// A move's sweeps and overlap probes all stay near where it starts, and the broadphase does not
// change while it runs (the controller's own box is brought up to date only once it is done). So
// one walk of Bullet's two trees with a box round the whole move finds every leaf any of its
// queries can meet, in the depth-first order of Bullet's own walks. A leaf's box lies inside its
// parents' boxes, so it passes a walk's test whenever it does itself; a query then takes from the
// list, in order, the leaves that pass its own test, which are the very leaves Bullet's walk of
// the trees would reach, and treats each as Bullet's callbacks do. In a crowd this spares the
// repeated descents through hundreds of leaves. A query that reaches outside the box goes to
// Bullet's walk.
class NearLeaves {
  public:
    NearLeaves(PhysicsWorld::Impl& impl, const btVector3& lo, const btVector3& hi)
        : impl_(impl), lo_(lo), hi_(hi) {
        struct Collect final : btDbvt::ICollide {
            using btDbvt::ICollide::Process;
            explicit Collect(std::vector<const btDbvtNode*>& out) : out_(out) {}
            void Process(const btDbvtNode* leaf) override { out_.push_back(leaf); }
            std::vector<const btDbvtNode*>& out_;
        };
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (size_t set = 0; set < 2; ++set) {
            impl.nearLeaves[set].clear();
            Collect collect(impl.nearLeaves[set]);
            const btDbvt& tree = impl.broadphase->m_sets[set];
            tree.collideTV(tree.m_root, box, collect);
        }
    }

    // btCollisionWorld::convexSweepTest over the listed leaves; false, having done nothing, when
    // the sweep reaches outside the box.
    bool sweep(const btConvexShape* shape, const btTransform& from, const btTransform& to,
               btCollisionWorld::ConvexResultCallback& cb) const {
        btVector3 castLo, castHi;
        castBounds(shape, from, to, castLo, castHi);
        const btVector3 a = from.getOrigin(), b = to.getOrigin();
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        if (!covers(lo + castLo, hi + castHi)) return false;
        // The ray Bullet's broadphase walks, set up as its sweep sets it up.
        const btVector3 unnormalized = b - a;
        const btVector3 dir = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
        btVector3 inverse;
        unsigned signs[3];
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        const btScalar lambdaMax = dir.dot(unnormalized);
        for (const auto& leaves : impl_.nearLeaves)
            for (const btDbvtNode* leaf : leaves) {
                const btVector3 bounds[2] = {leaf->volume.Mins() - castHi, leaf->volume.Maxs() - castLo};
                btScalar tmin = 1;
                if (!btRayAabb2(a, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
                // Bullet tests nothing more once a hit at the very start is found.
                if (cb.m_closestHitFraction == btScalar(0)) continue;
                auto* o = static_cast<btCollisionObject*>(
                    static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
                if (cb.needsCollision(o->getBroadphaseHandle()))
                    btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(),
                                                        o->getWorldTransform(), cb, 0);
            }
        return true;
    }

    // btCollisionWorld::contactTest of `self` over the listed leaves; false, having done nothing,
    // when its box reaches outside. Bullet's contact test leaves the callback's closest-distance
    // threshold out of its pair tests (its test of a single pair passes it on), so it is left out
    // here too: the probe sees what it always saw.
    bool contacts(btCollisionObject* self, btCollisionWorld::ContactResultCallback& cb) const {
        btVector3 lo, hi;
        self->getCollisionShape()->getAabb(self->getWorldTransform(), lo, hi);
        if (!covers(lo, hi)) return false;
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const auto& leaves : impl_.nearLeaves)
            for (const btDbvtNode* leaf : leaves) {
                if (!Intersect(leaf->volume, box)) continue;
                auto* o = static_cast<btCollisionObject*>(
                    static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
                if (o != self && cb.needsCollision(o->getBroadphaseHandle())) {
                    const btScalar keep = cb.m_closestDistanceThreshold;
                    cb.m_closestDistanceThreshold = 0;
                    impl_.world->contactPairTest(self, o, cb);
                    cb.m_closestDistanceThreshold = keep;
                }
            }
        return true;
    }

  private:
    // The cast shape's bounds as Bullet's sweep works them out. They depend only on the shape
    // and the two rotations, which a move's sweeps share, so each is worked out once.
    void castBounds(const btConvexShape* shape, const btTransform& from, const btTransform& to, btVector3& lo,
                    btVector3& hi) const {
        for (const Bounds& b : bounds_)
            if (b.shape == shape && b.from == from.getBasis() && b.to == to.getBasis()) {
                lo = b.lo;
                hi = b.hi;
                return;
            }
        btVector3 linVel, angVel;
        btTransformUtil::calculateVelocity(from, to, 1.f, linVel, angVel);
        btTransform r;
        r.setIdentity();
        r.setRotation(from.getRotation());
        shape->calculateTemporalAabb(r, btVector3(0, 0, 0), angVel, 1.f, lo, hi);
        bounds_[nextBounds_++ % bounds_.size()] = {shape, from.getBasis(), to.getBasis(), lo, hi};
    }

    // Well inside the box: a leaf a query can reach then surely touches it.
    bool covers(const btVector3& lo, const btVector3& hi) const {
        constexpr btScalar kInside = 1e-3f;
        for (int i = 0; i < 3; ++i)
            if (!(lo[i] >= lo_[i] + kInside && hi[i] <= hi_[i] - kInside)) return false;
        return true;
    }

    PhysicsWorld::Impl& impl_;
    btVector3 lo_, hi_;
    struct Bounds {
        const btConvexShape* shape = nullptr;
        btMatrix3x3 from, to;
        btVector3 lo, hi;
    };
    mutable std::array<Bounds, 2> bounds_;  // the capsule and the sphere of its round end
    mutable size_t nextBounds_ = 0;
};

// The nearest blocking surface the capsule moves into. Touches it slides along or leaves are not
// hits, so a capsule resting against a wall or on the ground still moves freely along it.
class ControllerSweep final : public btCollisionWorld::ConvexResultCallback {
  public:
    // `mover`: the swept shape at the start as an upright capsule, or null when it is none;
    // `motion`: where its centre goes.
    ControllerSweep(PhysicsWorld::Impl& impl, const ColliderRecord& self, const btVector3& dir,
                    const UprightCapsule* mover, const Vec3& motion)
        : impl_(impl), self_(self), dir_(dir), motion_(motion), deferred_(impl.deferredScratch) {
        deferred_.clear();
        if (!mover) return;
        mover_ = *mover;
        known_ = true;
        sweptBox(mover_, mover_.center + motion_, lo_, hi_);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!blocks(impl_, self_, o)) return false;
        if (!known_) return true;
        UprightCapsule other;
        if (PhysicsWorld::Impl::uprightCapsuleOf(o, other)) {
            // Bullet stops its cast short of the surface, never before the gap first closes to
            // kCertainGap. Other controllers wait until the rest is swept, then go nearest
            // first: once a hit is nearer than where the gap to the next one closes, none of
            // the others can be nearer still.
            other.radius += kCertainGap;
            if (const auto near = sweepCapsule(mover_, motion_, other);
                near && near->fraction < m_closestHitFraction)
                deferred_.emplace_back(near->fraction, o);
            return false;
        }
        return !PhysicsWorld::Impl::terrainBelow(o, lo_, hi_, kCertainGap);
    }
    // Bullet's own test of the controllers put off by needsCollision, with the sweep's shape and
    // ends.
    void sweepDeferred(const btConvexShape* shape, const btTransform& from, const btTransform& to) {
        std::stable_sort(deferred_.begin(), deferred_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [near, candidate] : deferred_) {
            if (near >= m_closestHitFraction) break;
            auto* o = const_cast<btCollisionObject*>(candidate);
            btCollisionWorld::objectQuerySingle(shape, from, to, o, o->getCollisionShape(),
                                                o->getWorldTransform(), *this, 0);
        }
        deferred_.clear();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.fuzzyZero()) return m_closestHitFraction;
        n.normalize();
        if (n.dot(dir_) > -1e-4f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        normal = n;
        point = r.m_hitPointLocal;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
    const btCollisionObject* object = nullptr;
    btVector3 normal, point;
    int child = -1;

  private:
    const PhysicsWorld::Impl& impl_;
    const ColliderRecord& self_;
    btVector3 dir_;
    UprightCapsule mover_;
    Vec3 motion_, lo_, hi_;
    bool known_ = false;
    // Filled from needsCollision: the world's scratch list, never const.
    std::vector<std::pair<float, const btCollisionObject*>>& deferred_;
};

// The deepest overlap of the capsule with anything that blocks it, counting as overlap anything
// nearer than `clearance`.
class PenetrationProbe final : public btCollisionWorld::ContactResultCallback {
  public:
    // A contact shallower than `pushFrom` moves nothing, so candidates surely farther than that
    // are left out.
    PenetrationProbe(const PhysicsWorld::Impl& impl, const ColliderRecord& self, float clearance,
                     float pushFrom)
        : deepest(clearance), impl_(impl), self_(self), pushFrom_(pushFrom) {
        m_closestDistanceThreshold = clearance;
        known_ = PhysicsWorld::Impl::uprightCapsuleOf(self.bullet.get(), shape_);
        if (known_) sweptBox(shape_, shape_.center, lo_, hi_);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!blocks(impl_, self_, o)) return false;
        if (!known_) return true;
        UprightCapsule other;
        if (PhysicsWorld::Impl::uprightCapsuleOf(o, other))
            return closestContact(shape_, other).distance <= pushFrom_ + kCertainGap;
        return !PhysicsWorld::Impl::terrainBelow(o, lo_, hi_, pushFrom_ + kCertainGap);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= deepest) return 0;
        // Bullet's normal points from body 1 towards body 0.
        const bool selfFirst = w0->getCollisionObject() == self_.bullet.get();
        deepest = d;
        push = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    float deepest = 0;
    btVector3 push{0, 0, 0};

  private:
    const PhysicsWorld::Impl& impl_;
    const ColliderRecord& self_;
    float pushFrom_;
    UprightCapsule shape_;
    Vec3 lo_, hi_;
    bool known_ = false;
};

struct PendingHit {
    Ref<Collider> collider;
    ControllerColliderHit hit;
};

class Mover {
  public:
    Mover(PhysicsWorld::Impl& impl, ColliderRecord& self, CharacterController& cc, float radius, float height)
        : impl_(impl),
          self_(self),
          cc_(cc),
          shape_(static_cast<btConvexShape*>(self.built.shape.get())),
          end_(radius),
          endOffset_(height * 0.5f - radius) {
        if (shape_->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            capsuleHalfSegment_ = static_cast<const btCapsuleShape*>(shape_)->getHalfHeight();
    }

    // As an upright capsule or sphere, for the shortcuts; any other shape goes to Bullet whole.
    static float shapeRadius(const btConvexShape* shape) {
        if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            return static_cast<const btCapsuleShape*>(shape)->getRadius();
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            return static_cast<const btSphereShape*>(shape)->getRadius();
        return std::numeric_limits<float>::infinity();
    }

    SweepHit sweep(const Vec3& from, const Vec3& dir, float dist) const {
        return sweepShape(shape_, from, dir, dist, capsuleHalfSegment_);
    }

    // Moving straight up or down, an upright capsule first meets things with the round end it
    // moves towards, so a sphere there finds the same hit, at a fraction of the cost.
    SweepHit sweepEnd(const Vec3& center, const Vec3& dir, float dist) const {
        return sweepShape(&end_, center + dir * endOffset_, dir, dist, 0);
    }

    SweepHit sweepShape(const btConvexShape* shape, const Vec3& from, const Vec3& dir, float dist,
                        float halfSegment) const {
        SweepHit out;
        if (dist <= kTiny) return out;
        btTransform a(btQuaternion::getIdentity(), toBt(from));
        btTransform b(btQuaternion::getIdentity(), toBt(from + dir * dist));
        const float radius = shapeRadius(shape);
        const UprightCapsule mover{from, radius, halfSegment};
        ControllerSweep cb(impl_, self_, toBt(dir), std::isfinite(radius) ? &mover : nullptr, dir * dist);
        if (!near || !near->sweep(shape, a, b, cb)) impl_.world->convexSweepTest(shape, a, b, cb, 0);
        cb.sweepDeferred(shape, a, b);
        if (!cb.object) return out;
        out.hit = true;
        out.distance = cb.m_closestHitFraction * dist;
        out.point = toPb(cb.point);
        out.normal = toPb(cb.normal);
        out.collider = impl_.colliderOf(cb.object, cb.child);
        out.hit = out.collider != nullptr;
        return out;
    }

    // Out of overlaps, and at least half the skin clear of everything: sweeps that start
    // touching a surface are where Bullet's casts are least sure.
    Vec3 depenetrate(Vec3 center) const {
        const float clearance = 0.5f * std::max(0.f, cc_.skinWidth);
        for (int i = 0; i < kDepenetrationIterations; ++i) {
            self_.bullet->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
            PenetrationProbe probe(impl_, self_, clearance, clearance - kPenetrationSlop);
            if (!near || !near->contacts(self_.bullet.get(), probe))
                impl_.world->contactTest(self_.bullet.get(), probe);
            if (probe.deepest > clearance - kPenetrationSlop || probe.push.fuzzyZero()) break;
            center += toPb(probe.push.normalized()) * (clearance - probe.deepest);
        }
        return center;
    }

    void record(const SweepHit& s, const Vec3& dir) {
        if (!s.hit) return;
        PendingHit h;
        h.collider = s.collider;
        h.hit.controller = &cc_;
        h.hit.collider = s.collider;
        h.hit.point = s.point;
        h.hit.normal = s.normal;
        h.hit.moveDirection = dir;
        h.hit.moveLength = travelled;
        hits.push_back(h);
    }

    // Straight up or down, stopping skinWidth clear of what is in the way.
    float straight(Vec3& center, const Vec3& dir, float dist, CollisionFlags flag,
                   SweepHit* hitOut = nullptr) {
        const float skin = std::max(0.f, cc_.skinWidth);
        SweepHit s = sweepEnd(center, dir, dist + skin);
        if (s.hit && s.distance - skin / std::max(-dot(dir, s.normal), kMinSlant) >= dist) s.hit = false;
        const float go = s.hit ? approach(s, dir, skin, dist) : dist;
        center += dir * go;
        if (s.hit) {
            flags = flags | flag;
            travelled += go;
            record(s, dir);
            travelled -= go;
        }
        if (hitOut) *hitOut = s;
        return go;
    }

    // Collide and slide along the horizontal motion. Surfaces that are too steep, or touched
    // above the height a step may have, act as upright walls.
    void slide(Vec3& center, const Vec3& motion, float feetStart, float cosLimit) {
        const float skin = std::max(0.f, cc_.skinWidth);
        Vec3 remaining = motion;
        const Vec3 wanted = motion.normalized();
        Vec3 lastPlane;
        bool havePlane = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = remaining.length();
            if (len < kTiny) break;
            const Vec3 dir = remaining / len;
            SweepHit s = sweep(center, dir, len + skin);
            if (!s.hit || s.distance - skin / std::max(-dot(dir, s.normal), kMinSlant) >= len) {
                center += remaining;
                travelled += len;
                break;
            }
            const float go = approach(s, dir, skin, len);
            center += dir * go;
            travelled += go;
            flags = flags | CollisionFlags::Sides;
            record(s, dir);
            Vec3 n = s.normal;
            const bool climbable =
                n.y >= cosLimit && s.point.y <= feetStart + std::max(0.f, cc_.stepOffset) + kStepPlay;
            if (!climbable) {
                blockedLow |= s.point.y <= feetStart + std::max(0.f, cc_.stepOffset) + kStepPlay;
                n = Vec3{n.x, 0, n.z}.normalized();
                if (n == Vec3{}) break;
            }
            Vec3 rest = dir * (len - go);
            rest -= n * dot(rest, n);
            if (havePlane && dot(rest, lastPlane) < -kTiny) {
                // Between two surfaces: follow the crease, or stop in a corner.
                Vec3 crease = cross(lastPlane, n).normalized();
                rest = crease * dot(rest, crease);
            }
            if (!climbable) rest.y = std::min(rest.y, 0.f);
            if (dot(rest, wanted) <= kTiny) break;  // never slide back against the wish
            lastPlane = n;
            havePlane = true;
            remaining = rest;
        }
    }

    PhysicsWorld::Impl& impl_;
    ColliderRecord& self_;
    CharacterController& cc_;
    btConvexShape* shape_;
    btSphereShape end_;
    float endOffset_;
    float capsuleHalfSegment_ = 0;
    CollisionFlags flags = CollisionFlags::None;
    float travelled = 0;
    bool blockedLow = false;  // a wall was met low enough that a step might get over it
    std::vector<PendingHit> hits;
    std::optional<NearLeaves> near;
};

}  // namespace

Vec3 CharacterController::footCenter() const {
    const Vec3 scl = transform().lossyScale();
    float r = 0, h = 0;
    controllerCapsule(*this, scl, r, h);
    return transform().position() + scale(scl, center) - Vec3::up() * (h * 0.5f - r);
}

float CharacterController::worldRadius() const {
    float r = 0, h = 0;
    controllerCapsule(*this, transform().lossyScale(), r, h);
    return r;
}

CollisionFlags CharacterController::Move(const Vec3& motion) {
    if (!isActiveAndEnabled() || !world_ || !entry_) return CollisionFlags::None;
    PhysicsWorld::Impl& impl = world_->impl();
    impl.syncIfMoved();
    auto* self = static_cast<ColliderRecord*>(entry_);
    Transform& t = transform();
    const Vec3 scl = t.lossyScale();
    if (shapeKeyOf(*this, scl) != self->key) impl.refreshCollider(*self);
    if (!self->built.shape || !self->bullet) return CollisionFlags::None;
    if (motion.length() < minMoveDistance) {
        velocity_ = {};
        return flags_;
    }

    float radiusNow = 0, heightNow = 0;
    controllerCapsule(*this, scl, radiusNow, heightNow);
    const float half = heightNow * 0.5f;
    const float cosLimit = std::cos(std::clamp(slopeLimit, 0.f, 90.f) * kDeg2Rad);
    const Vec3 start = t.position();
    const Vec3 offset = scale(scl, center);

    Mover m(impl, *self, *this, radiusNow, heightNow);
    if (impl.reuseNearLeaves && self->bullet->getBroadphaseHandle()) {
        // Round the capsule where it starts, as far as the move, a step up and the skin can take
        // it, with room for the push out of an overlap; a query beyond that goes to Bullet.
        btVector3 lo, hi;
        self->built.shape->getAabb(btTransform(btQuaternion::getIdentity(), toBt(start + offset)), lo, hi);
        const float reach =
            motion.length() + std::max(0.f, stepOffset) + 2 * std::max(0.f, skinWidth) + kNearSlack;
        const btVector3 pad(reach, reach, reach);
        m.near.emplace(impl, lo - pad, hi + pad);
    }
    Vec3 c = m.depenetrate(start + offset);

    const Vec3 up = Vec3::up();
    if (motion.y > 0) m.travelled += m.straight(c, up, motion.y, CollisionFlags::Above);

    const Vec3 horizontal{motion.x, 0, motion.z};
    const float fall = std::max(0.f, -motion.y);
    const float feetStart = c.y - half;
    auto sideAndDown = [&](float lift) {
        if (lift > 0) c.y += lift;
        if (horizontal.sqrLength() > kTiny * kTiny) m.slide(c, horizontal, feetStart, cosLimit);
        SweepHit ground;
        const float down = fall + lift;
        if (down > 0) {
            const float went = m.straight(c, -up, down, CollisionFlags::Below, &ground);
            m.travelled += std::max(0.f, went - lift);
        }
        return ground;
    };

    // Most moves meet nothing a step would get over: the lift is tried only when the plain move
    // was held back low down.
    struct Outcome {
        Vec3 center;
        CollisionFlags flags;
        float travelled;
        size_t hits;
    };
    auto save = [&] { return Outcome{c, m.flags, m.travelled, m.hits.size()}; };
    auto restore = [&](const Outcome& o) {
        c = o.center;
        m.flags = o.flags;
        m.travelled = o.travelled;
        m.hits.resize(o.hits);
    };
    const Outcome before = save();
    sideAndDown(0);
    if (m.blockedLow && stepOffset > 0 && isGrounded()) {
        std::vector<PendingHit> plainHits(m.hits.begin() + static_cast<long>(before.hits), m.hits.end());
        const Outcome plain = save();
        restore(before);
        // The lift itself reports nothing: it is not part of the asked motion.
        const float lift = m.straight(c, up, stepOffset, CollisionFlags::None);
        restore(before);
        SweepHit ground = sideAndDown(lift);
        const float climbed = (c.y - half) - feetStart;
        const bool steepLanding = ground.hit && climbed > kStepPlay && ground.normal.y < cosLimit;
        if (climbed > stepOffset + kStepPlay || steepLanding) {
            restore(before);
            m.hits.insert(m.hits.end(), plainHits.begin(), plainHits.end());
            c = plain.center;
            m.flags = plain.flags;
            m.travelled = plain.travelled;
        }
    }

    const bool wasSynced = impl.syncedChanges == engine().transformChanges();
    Ref<CharacterController> alive(this);
    t.setPosition(c - offset);
    impl.syncMovedByWorld(gameObject(), wasSynced);
    flags_ = m.flags;
    const float dt = engine().time().deltaTime;
    velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3{};
    const CollisionFlags result = flags_;

    m.near.reset();  // a receiver may move another controller, and the broadphase with it

    // Receivers run after the move, each hit in the order it happened.
    std::vector<PendingHit> hits = std::move(m.hits);
    for (auto& h : hits) {
        if (!alive || !h.collider) continue;
        forLiveComponents(gameObject(), [&](Component& comp) {
            if (!alive || !h.collider) return;
            if (auto* receiver = componentAs<ControllerHitReceiver>(&comp))
                receiver->OnControllerColliderHit(h.hit);
        });
    }
    return result;
}

}  // namespace pb
