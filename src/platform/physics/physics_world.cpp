/*
 * Runs the rigid-body simulation on Bullet and answers ray, sweep and overlap queries against the
 * same world. Each collider or rigidbody that joins gets a record holding its last synced pose and
 * settings, and game objects and Bullet exchange changes through these records. A step first
 * pushes moved transforms and queued forces into Bullet, simulates, writes dynamic poses back,
 * then compares touching pairs with the previous step's list to produce enter, stay and exit
 * events. Queries sync moved objects before asking Bullet, so they see transforms changed since
 * the last step. Handlers may remove colliders or bodies while events are being delivered, so
 * ended pairs are queued and delivered between events.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain.h"

namespace pb {

namespace {
// Gives both argument orders the same key, smaller number first: (7, 3) and (3, 7) both become (3,
// 7). Lookups in ignoredPairs depend on it.
std::pair<uint64_t, uint64_t> orderedPair(uint64_t a, uint64_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}
// Solid contacts within this distance count as touching; Bullet keeps points a little apart.
constexpr float kContactSlop = 0.01f;
// Trigger volumes report only real overlap.
constexpr float kTriggerSlop = 0.f;
// Sphere overlap queries accept a contact point whose surfaces are at most this far apart, so an
// exact touch that rounds to a tiny positive gap still counts.
constexpr float kOverlapSlop = 1e-4f;
// Far more than the rounding of Bullet's and our own closed-form distances.
constexpr float kOverlapPlay = 1e-3f;
// Up to this many records on children (and bodies), a moved object's are found in their list.
constexpr size_t kFewRecords = 64;
}  // namespace

// Layer matrix and ignored pairs, asked every step, so changes apply without rebuilding pairs.
// Stale contact points of a pair that became ignored are also kept out of the solver.
class FilteringDispatcher final : public btCollisionDispatcher {
  public:
    FilteringDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl)
        : btCollisionDispatcher(config), impl_(impl) {}
    // Asked before the narrow phase for a pair the broadphase already holds. A refusal here leaves
    // the pair cached, so when a layer or pair is allowed again the contact can resume without
    // either object being re-added.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) &&
               impl_.dynamicPairAllowed(PhysicsWorld::Impl::recordOf(a), PhysicsWorld::Impl::recordOf(b));
    }
    // Asked when contacts are handed to the solver. Points kept in a manifold from before the pair
    // was ignored would otherwise go on pushing the two apart.
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) &&
               impl_.dynamicPairAllowed(PhysicsWorld::Impl::recordOf(a), PhysicsWorld::Impl::recordOf(b));
    }

  private:
    PhysicsWorld::Impl& impl_;
};

// The rules that never change for a pair while both keep their role (static, trigger, body):
// decided once when the broadphase first sees the pair; a role change re-adds the object.
class StructuralPairFilter final : public btOverlapFilterCallback {
  public:
    explicit StructuralPairFilter(const PhysicsWorld::Impl& impl) : impl_(impl) {}
    // The answer is taken when a pair first forms and is not asked again while the pair stays
    // cached. Anything structuralPair reads may therefore change only together with removing and
    // re-adding the object, as refreshCollider and rebuildBody do.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return impl_.structuralPair(PhysicsWorld::Impl::recordOf(a), PhysicsWorld::Impl::recordOf(b));
    }

  private:
    const PhysicsWorld::Impl& impl_;
};

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine, std::filesystem::path terrainDir)
    : engine_(engine), terrainDir_(std::move(terrainDir)), impl_(std::make_unique<Impl>(*this)) {
    // Registered only after Impl exists, so a component that finds the service can join at once.
    engine_.setService<PhysicsWorld>(this);
    engine_.addSystem(this, frame_slots::kPhysics);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(this);
    // Another world may have taken the service slot in the meantime; only our own registration is
    // cleared.
    if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
}

// Runs while the owner is still being constructed and reads its engine_ and gravity_, so both
// members must be initialised before impl_. The Bullet parts refer to each other by raw pointer:
// dispatcher, broadphase and solver have to exist before the world that uses them, and must
// outlive it.
PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), engine(o.engine_) {
    // Asks the engine to note moved objects from now on; syncPoses collects that list to avoid
    // scanning every record.
    engine.trackMovedObjects();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<FilteringDispatcher>(config.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<StructuralPairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(toBt(o.gravity_));
    // Static objects are re-bounded only when moved; Bullet would redo all of them every step.
    world->setForceUpdateAllAabbs(false);
    // One sphere and one object are reused by the sphere queries, each setting the radius (and,
    // for overlaps, the position) just before its test. Two such queries must therefore not run
    // inside one another.
    queryObject.setCollisionShape(&querySphere);
}

// Takes objects out of the Bullet world before freeing them, because the world holds plain
// pointers to them. Clearing entry_, body_ and world_ lets components that are destroyed later see
// that they belong to no world. The world is reset explicitly, while the dispatcher, broadphase
// and solver it points to are still alive.
PhysicsWorld::Impl::~Impl() {
    // Components outlive a world that goes first; leave them holding nothing.
    for (auto& r : colliders) {
        if (r->bullet) world->removeCollisionObject(r->bullet.get());
        r->collider->entry_ = nullptr;
        r->collider->world_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->bullet) world->removeRigidBody(b->bullet.get());
        b->rigidbody->body_ = nullptr;
        b->rigidbody->world_ = nullptr;
    }
    for (Terrain* t : terrains) t->world_ = nullptr;
    colliders.clear();
    bodies.clear();
    world.reset();
}

// Each body carries its own copy of gravity in Bullet, so a forced settings pass stamps the new
// value on all of them. It also wakes them: a body asleep on the floor would otherwise stay put
// after gravity turned upwards.
void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world->setGravity(toBt(g));
    for (auto& b : impl_->bodies) impl_->applyBodySettings(*b, true);
}

// The matrix is kept symmetric by writing both directions: ignoring layers 3 and 5 sets bit 5 in
// row 3 and bit 3 in row 5. Layer numbers outside the range change nothing, which also keeps the
// shift and the index valid.
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignoredLayers[static_cast<size_t>(x)] |= 1u << y;
        else
            impl_->ignoredLayers[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return impl_->layersIgnore(a, b);
}

// The pair is stored by creation order, so the argument order does not matter. A collider cannot
// be paired with itself.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    const auto key = orderedPair(a.creationOrder(), b.creationOrder());
    if (ignore) {
        // Only a real insertion raises the counters, so ignoring the same pair twice still needs
        // just one call to undo. pairIgnored uses the counters as a quick reject, so they must
        // never fall below the number of stored pairs.
        if (impl_->ignoredPairs.insert({key.first, key.second}).second) {
            ++a.ignoredPairCount_;
            ++b.ignoredPairCount_;
        }
    } else if (impl_->ignoredPairs.erase({key.first, key.second})) {
        --a.ignoredPairCount_;
        --b.ignoredPairCount_;
    }
}

bool PhysicsWorld::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return impl_->pairIgnored(a, b);
}

Terrain* PhysicsWorld::activeTerrain() const {
    for (Terrain* t : impl_->terrains)
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Pushes changed transforms only. Edited collider or rigidbody fields on objects that did not move
// wait for the next step, which does the full check.
void PhysicsWorld::syncTransforms() {
    impl_->syncPoses(false);
}

// ---------------------------------------------------------------- records

ColliderRole PhysicsWorld::Impl::roleOf(const ColliderRecord& r, Rigidbody*& attached) const {
    // Cleared first, because a record being refreshed may still name a body it has since lost.
    attached = nullptr;
    for (GameObject* o = r.object; o;) {
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->body_) {
            attached = rb;
            break;
        }
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    if (r.collider->shapeKind() == ColliderShape::Controller) return ColliderRole::Controller;
    if (!attached) return ColliderRole::Static;
    if (&attached->gameObject() == r.object && !r.trigger && r.built.shape && r.built.canShapeBody)
        return ColliderRole::BodyPart;
    return ColliderRole::Follower;
}

void PhysicsWorld::Impl::readTransform(ColliderRecord& r) {
    const Transform& t = r.object->transform();
    r.position = t.position();
    r.rotation = t.rotation();
    r.scale = t.lossyScale();
    r.parent = t.parent();
}

// World pose of a collider that has its own Bullet object. The centre is scaled first and then
// rotated: centre (1, 0, 0) under scale (2, 1, 1) is 2 units from the object, so an object at (10,
// 0, 0) turned 180 degrees about Y puts the shape at (8, 0, 0). Shapes that don't rotate skip the
// rotation and add the offset their builder reported.
btTransform PhysicsWorld::Impl::colliderTransform(const ColliderRecord& r) const {
    const Vec3 offset = scale(r.scale, r.collider->center);
    if (r.built.rotates) return btTransform(toBt(r.rotation), toBt(r.position + r.rotation * offset));
    return btTransform(btQuaternion::getIdentity(), toBt(r.position + offset + r.built.offset));
}

// Pose of a part inside its body's compound. A part sits on the same object as its body, so
// position and rotation come from the body and only the scaled centre is left.
btTransform PhysicsWorld::Impl::partLocalTransform(const ColliderRecord& r) const {
    return btTransform(btQuaternion::getIdentity(), toBt(scale(r.scale, r.collider->center)));
}

// Adding a collider that already has a record does nothing. The slot equals the index the record
// is about to get in `colliders`; removeCollider and the sort in syncPoses rely on that staying
// true.
void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (c.entry_) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->object = &c.gameObject();
    rec->order = c.creationOrder();
    rec->slot = colliders.size();
    c.world_ = &owner;
    c.entry_ = rec.get();
    colliders.push_back(std::move(rec));
    attach(*colliders.back());
    updateChildList(*colliders.back());
}

// Builds the shape and puts the record into Bullet, either as a part of a body or as an object of
// its own. It expects a record with no shape or Bullet object, which is how addCollider creates it
// and detach leaves it. When the fields give no usable shape the error is logged and the record
// stays without a Bullet object; as the key is stored anyway, the full check of a later step tries
// again only once the fields or the scale change.
void PhysicsWorld::Impl::attach(ColliderRecord& r) {
    readTransform(r);
    r.trigger = r.collider->isTrigger && r.collider->shapeKind() != ColliderShape::Controller;
    // Stored so that syncRecord can tell a real change of shape from a mere move without building
    // anything.
    r.key = shapeKeyOf(*r.collider, r.scale);
    std::string error;
    if (!buildShape(*r.collider, r.scale, r.built, error))
        engine.log().error(r.object->transform().path() + ": " + error);
    // Must follow buildShape: whether the collider can be part of a body depends on the shape that
    // was built.
    r.role = roleOf(r, r.rigidbody);
    if (r.role == ColliderRole::BodyPart) {
        auto* b = static_cast<BodyRecord*>(r.rigidbody->body_);
        // Parts stay sorted by creation order, whatever order they were added in. rebuildBody adds
        // them to the compound in this order, so a child index reported by Bullet is also an index
        // into `parts`, which colliderOf uses.
        auto at = std::lower_bound(b->parts.begin(), b->parts.end(), r.order,
                                   [](const ColliderRecord* p, uint64_t o) { return p->order < o; });
        b->parts.insert(at, &r);
        r.body = b;
        rebuildBody(*b);
        return;
    }
    if (!r.built.shape) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.built.shape.get());
    // The user pointer is untyped, so it is set from a RecordBase pointer and read back as one.
    // Storing the derived pointer directly could give a different address.
    obj->setUserPointer(static_cast<RecordBase*>(&r));
    obj->setWorldTransform(colliderTransform(r));
    int flags = r.role == ColliderRole::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Moving records stay awake so their pairs are always processed; static ones sleep so the
    // step neither re-bounds them nor tests them against sleeping bodies.
    obj->forceActivationState(r.role == ColliderRole::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    world->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r.bullet = std::move(obj);
}

// Undoes attach but leaves the entries in `active` alone. The body is rebuilt before `built` is
// cleared because its compound still points at this shape, and a separate object leaves the world
// before its shape is freed for the same reason.
void PhysicsWorld::Impl::detach(ColliderRecord& r) {
    if (r.body) {
        BodyRecord* b = r.body;
        std::erase(b->parts, &r);
        r.body = nullptr;
        rebuildBody(*b);
    }
    if (r.bullet) {
        // Bodies asleep on this object would otherwise hang in the air after it is gone. It has to
        // happen before the removal, which takes away the bounds used for the search.
        wakeAround(*r.bullet);
        world->removeCollisionObject(r.bullet.get());
        r.bullet.reset();
    }
    r.built = BuiltShape{};
}

// Wakes every dynamic body whose broadphase box overlaps the object's current one. An object that
// is not in the world has no proxy and wakes nobody.
void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy || bodies.empty()) return;
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            if (auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
                body && !body->isStaticOrKinematicObject())
                body->activate(true);
            return true;
        }
    } waker;
    broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, waker);
}

// Binary search, so `active` must stay sorted by key. collectEvents builds it in key order and the
// removals elsewhere keep that order. The pointer is valid only until the list next changes.
ActivePair* PhysicsWorld::Impl::findActive(const PairKey& key) {
    auto it = std::lower_bound(active.begin(), active.end(), key,
                               [](const ActivePair& p, const PairKey& k) { return p.key < k; });
    return it != active.end() && it->key == key ? &*it : nullptr;
}

// Rebuilds a record in place. Since `active` is untouched, a pair that still touches afterwards
// gets a stay rather than an exit and a new enter, unless the trigger flag changed, which is part
// of the pair's key.
void PhysicsWorld::Impl::refreshCollider(ColliderRecord& r) {
    detach(r);
    attach(r);
}

// The order matters. endPairsOf reads the records of both colliders, so it runs before entry_ is
// cleared; the handlers run last, when the lists are consistent again and a handler may add or
// remove colliders itself.
void PhysicsWorld::Impl::removeCollider(Collider& c) {
    auto* r = static_cast<ColliderRecord*>(c.entry_);
    if (!r) return;
    detach(*r);
    endPairsOf(c);
    std::erase(childRecords, r);
    // Constant-time removal: the last record takes the freed slot and its index is corrected.
    // Removing slot 1 of 4 moves record 3 to slot 1. The order of `colliders` is thus not creation
    // order, and code that needs that order has to sort.
    const size_t slot = r->slot;
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
    c.entry_ = nullptr;
    c.world_ = nullptr;
    deliverPendingExits();
}

// For a collider about to be freed. Its exits are delivered now, even in the middle of another
// delivery, and its ignored pairs are dropped because their keys could never be matched or removed
// again.
void PhysicsWorld::Impl::colliderDestroyed(Collider& c) {
    removeCollider(c);
    deliverPendingFor(c);
    std::erase_if(ignoredPairs, [&](const auto& p) {
        return p.first == c.creationOrder() || p.second == c.creationOrder();
    });
}

// Removes the collider without telling anyone: unlike removeCollider it queues no exits, and it
// marks those already queued as done so that no handler runs for them.
void PhysicsWorld::Impl::forgetCollider(Collider& c) {
    if (auto* r = static_cast<ColliderRecord*>(c.entry_)) {
        detach(*r);
        std::erase(childRecords, r);
        const size_t slot = r->slot;
        std::swap(colliders[slot], colliders.back());
        colliders[slot]->slot = slot;
        colliders.pop_back();
        c.entry_ = nullptr;
        c.world_ = nullptr;
    }
    std::erase_if(active, [&](const ActivePair& p) { return p.first == &c || p.second == &c; });
    for (auto& e : pendingExits)
        if (e.first.get() == &c || e.second.get() == &c) e.done = true;
    std::erase_if(ignoredPairs, [&](const auto& p) {
        return p.first == c.creationOrder() || p.second == c.creationOrder();
    });
}

// Re-decides the role of every collider on or below `root` after a body appeared there or went
// away. Refreshing in creation order makes Bullet receive the objects in the same order however
// removals have shuffled `colliders`.
void PhysicsWorld::Impl::reclassifyUnder(GameObject& root) {
    std::vector<ColliderRecord*> affected;
    for (auto& r : colliders)
        if (r->object == &root || r->object->transform().isChildOf(root.transform()))
            affected.push_back(r.get());
    std::sort(affected.begin(), affected.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
    for (ColliderRecord* r : affected) refreshCollider(*r);
}

// body_ has to be set before reclassifyUnder, since roleOf accepts only a rigidbody that has a
// record. The body starts with the empty shape, and the colliders on its object then join it one
// by one, each rebuilding it. Velocities set on the component beforehand survive that, because
// rebuildBody keeps the same Bullet body.
void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    if (rb.body_) return;
    auto b = std::make_unique<BodyRecord>();
    b->rigidbody = &rb;
    b->object = &rb.gameObject();
    b->position = b->object->transform().position();
    b->rotation = b->object->transform().rotation();
    BodyRecord& ref = *b;
    bodies.push_back(std::move(b));
    rb.body_ = &ref;
    rb.world_ = &owner;
    rebuildBody(ref);
    ref.bullet->setLinearVelocity(toBt(rb.velocity_));
    ref.bullet->setAngularVelocity(toBt(rb.angularVelocity_));
    reclassifyUnder(*ref.object);
}

// Saves the velocities on the component so that addBody can restore them. Clearing body_ first
// makes reclassifyUnder hand the parts to a body further up or turn them static. Each departing
// part rebuilds this body and thereby adds it to the world again, so the Bullet body is removed
// only after that.
void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.body_);
    if (!b) return;
    rb.velocity_ = toPb(b->bullet->getLinearVelocity());
    rb.angularVelocity_ = toPb(b->bullet->getAngularVelocity());
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    reclassifyUnder(*b->object);
    if (b->bullet->isInWorld()) world->removeRigidBody(b->bullet.get());
    std::erase_if(bodies, [&](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

// Drops the body without reclassifying its colliders. The parts lose their pointer to the record
// so that a later detach does not reach into freed memory.
void PhysicsWorld::Impl::forgetBody(Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.body_);
    if (!b) return;
    for (ColliderRecord* p : b->parts) p->body = nullptr;
    if (b->bullet->isInWorld()) world->removeRigidBody(b->bullet.get());
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    std::erase_if(bodies, [&](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

// Takes the body out of the world, refills its compound from the current parts and adds it again,
// which makes the broadphase ask the pair filter afresh. Adding while still in the world would
// register it twice. A body without parts uses the empty shape, and structuralPair gives it no
// pairs.
void PhysicsWorld::Impl::rebuildBody(BodyRecord& b) {
    if (b.bullet && b.bullet->isInWorld()) world->removeRigidBody(b.bullet.get());
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    for (ColliderRecord* p : b.parts) b.compound.addChildShape(partLocalTransform(*p), p->built.shape.get());
    b.compound.recalculateLocalAabb();
    btCollisionShape* shape = b.parts.empty() ? static_cast<btCollisionShape*>(&b.empty) : &b.compound;
    if (!b.bullet) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape);
        b.bullet = std::make_unique<btRigidBody>(info);
        b.bullet->setUserPointer(static_cast<RecordBase*>(&b));
    } else {
        b.bullet->setCollisionShape(shape);
    }
    btTransform pose(toBt(b.rotation), toBt(b.position));
    b.bullet->setWorldTransform(pose);
    b.bullet->setInterpolationWorldTransform(pose);
    // Forced, because mass and inertia depend on the parts: a body that gained a second box needs
    // a new inertia even if its mass field is unchanged.
    applyBodySettings(b, true);
    world->addRigidBody(b.bullet.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// Copies the component's fields to Bullet where they differ from the values last applied, or all
// of them when forced. The cached copies let the game write plain fields at any time; a step picks
// them up.
void PhysicsWorld::Impl::applyBodySettings(BodyRecord& b, bool force) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.bullet;
    if (rb.isKinematic != b.kinematic && !force) {
        // Which pairs exist depends on it: the body must meet the broadphase again.
        b.kinematic = rb.isKinematic;
        // rebuildBody calls back here with `force` set, which does not take this branch, so the
        // recursion ends after one level.
        rebuildBody(b);
        return;
    }
    // Before the first step no step length is known, so 0.02 stands in. physicsStep stores its own
    // dt before syncing, so settings changed later use the real one.
    const float dt = lastStep > 0 ? lastStep : 0.02f;
    if (force || rb.mass != b.mass || rb.isKinematic != b.kinematic) {
        b.kinematic = rb.isKinematic;
        b.mass = rb.mass;
        if (b.kinematic) {
            // A mass of 0 makes Bullet mark the body static, so the static flag is cleared on the
            // next line and replaced by the kinematic one. Kinematic bodies also never fall
            // asleep, so one moved by code keeps acting on what it touches.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // A mass of zero or below would mean an immovable body to Bullet, so it is raised to a
            // tiny positive one. Without parts the inertia stays zero, which Bullet treats as no
            // response to torque.
            const float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (!b.parts.empty()) b.compound.calculateLocalInertia(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(m, inertia);
            // The state must be forced: a body that was kinematic has deactivation disabled, and
            // Bullet ignores an ordinary change of state from there.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        body.updateInertiaTensor();
    }
    if (force || rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(toBt(owner.gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.activate(true);
    }
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        // Our drag takes drag * dt off the speed each step; Bullet's damping is a fraction lost
        // per second.
        auto damping = [dt](float drag) {
            float keep = std::max(0.f, 1.f - std::max(0.f, drag) * dt);
            return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
        };
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
    }
    if (force || rb.constraints != b.constraints || rb.freezeRotation != b.freezeRotation) {
        b.constraints = rb.constraints;
        b.freezeRotation = rb.freezeRotation;
        // A frozen axis gets factor 0, so forces and contact impulses have no effect along it.
        // freezeRotation overrides the single rotation bits and locks all three axes.
        auto keep = [&](int bit) { return (rb.constraints & bit) ? 0.f : 1.f; };
        body.setLinearFactor(
            btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
        if (rb.freezeRotation)
            body.setAngularFactor(btVector3(0, 0, 0));
        else
            body.setAngularFactor(
                btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
    }
}

// ---------------------------------------------------------------- transforms

void PhysicsWorld::Impl::syncIfMoved() {
    if (syncedChanges != engine.transformChanges()) syncPoses(false);
}

// Brings records up to date with the transforms. With fullCheck, as in a step, it visits
// everything and also compares fields, kinematic moves and queued forces; without it, only objects
// whose change stamp is newer than the last sync. Bodies go first because a queued move writes a
// transform that the colliders below it must then read.
void PhysicsWorld::Impl::syncPoses(bool fullCheck) {
    // Every pose was read at the last sync, so between steps only transforms stamped since then
    // can have moved: a query after one creature's move costs one record, not the whole world.
    const uint64_t since = syncedChanges;
    const bool noted = engine.takeMovedObjects(movedScratch);
    // The largest value stands for "never synced", in which case no stamp can be trusted and
    // everything is read.
    const bool all = fullCheck || since == ~0ull;
    auto moved = [&](const GameObject* o) { return all || o->transform().changeStamp() > since; };
    for (size_t i = 0; i < bodies.size(); ++i)
        if (moved(bodies[i]->object)) syncBody(*bodies[i], fullCheck);
    // Without a usable list of moved objects every record is looked at, but the stamps still keep
    // unchanged ones from being synced.
    if (all || !noted) {
        for (size_t i = 0; i < colliders.size(); ++i)
            if (moved(colliders[i]->object)) syncRecord(*colliders[i], fullCheck);
    } else {
        // The records on the objects noted as moved and below them, in the order of the full
        // scan, so Bullet sees the same updates in the same order; looking at a few objects
        // instead of every record keeps a crowd's queries from costing the crowd squared. A
        // record below a moved object is on a child: when children with colliders are few, the
        // list of their records is cheaper to look through than a creature's whole tree.
        std::vector<ColliderRecord*>& due = recordScratch;
        due.clear();
        auto take = [&](ColliderRecord* r) {
            // The flag keeps a record from being taken twice, for instance when both its object
            // and its parent are on the moved list. It is cleared again before any record is
            // synced.
            if (!r->due && moved(r->object)) {
                r->due = true;
                due.push_back(r);
            }
        };
        auto onObject = [&](const GameObject& go) {
            for (auto& c : go.components())
                if (auto* col = componentAs<Collider>(c.get()); col && col->entry_)
                    take(static_cast<ColliderRecord*>(col->entry_));
        };
        auto walk = [&](auto& self, const GameObject& go) -> void {
            onObject(go);
            for (const GameObject* child : go.transform().children()) self(self, *child);
        };
        const bool fewChildRecords = childRecords.size() <= kFewRecords;
        for (const GameObject* go : movedScratch) {
            if (go->transform().childCount() == 0) {
                onObject(*go);
            } else if (fewChildRecords) {
                onObject(*go);
                for (ColliderRecord* r : childRecords)
                    if (r->object->transform().isChildOf(go->transform())) take(r);
            } else {
                walk(walk, *go);
            }
        }
        std::sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->slot < b->slot; });
        for (ColliderRecord* r : due) r->due = false;
        for (ColliderRecord* r : due) syncRecord(*r, false);
    }
    // Read at the end, so that transforms written during this sync by queued moves do not count as
    // new changes for the next query.
    syncedChanges = engine.transformChanges();
}

// Teleports the Bullet body. The interpolation pose is moved along for a dynamic body, so that the
// jump is not mistaken for motion. The bounds are updated by hand because the world does not
// refresh every object by itself.
void PhysicsWorld::Impl::pushBodyPose(BodyRecord& b, const Vec3& p, const Quat& q) {
    btTransform pose(toBt(q), toBt(p));
    b.bullet->setWorldTransform(pose);
    // A kinematic body keeps its previous pose here: Bullet derives its velocity from the two.
    if (!b.kinematic) {
        b.bullet->setInterpolationWorldTransform(pose);
        b.bullet->activate(true);
    }
    if (b.bullet->isInWorld()) world->updateSingleAabb(b.bullet.get());
}

// With `step` set it applies changed settings, then a queued move, then the pose, then queued
// forces; otherwise the pose alone. Forces stay queued across queries, so they act once, in the
// next step.
void PhysicsWorld::Impl::syncBody(BodyRecord& b, bool step) {
    Transform& t = b.object->transform();
    if (step) {
        applyBodySettings(b, false);
        if (b.movePosition || b.moveRotation) {
            t.setPositionAndRotation(b.movePosition.value_or(t.position()),
                                     b.moveRotation.value_or(t.rotation()));
            b.movePosition.reset();
            b.moveRotation.reset();
        }
    }
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Exact comparison against the pose last exchanged. The step stores what it read back from the
    // transform, so a body moved by the simulation compares equal here and is not pushed back into
    // Bullet and woken.
    if (p != b.position || q != b.rotation) {
        b.position = p;
        b.rotation = q;
        pushBodyPose(b, p, q);
    }
    if (!step || b.kinematic) return;
    btRigidBody& body = *b.bullet;
    bool push = false;
    if (b.force != Vec3{}) {
        body.applyCentralForce(toBt(b.force));
        push = true;
    }
    // An impulse is divided by the mass while a velocity change is not: an impulse of 10 on a mass
    // of 2 adds 5 to the speed, a velocity change of 10 adds 10. A force is gathered by Bullet and
    // acts over the length of the step.
    if (b.impulse != Vec3{}) {
        body.applyCentralImpulse(toBt(b.impulse));
        push = true;
    }
    if (b.velocityChange != Vec3{}) {
        body.setLinearVelocity(body.getLinearVelocity() + toBt(b.velocityChange));
        push = true;
    }
    if (b.torque != Vec3{}) {
        body.applyTorque(toBt(b.torque));
        push = true;
    }
    if (b.angularImpulse != Vec3{}) {
        body.applyTorqueImpulse(toBt(b.angularImpulse));
        push = true;
    }
    // Bullet does not simulate a sleeping body, so without waking it the push would be lost once
    // the queues are cleared.
    if (push) body.activate(true);
    b.force = b.impulse = b.velocityChange = b.torque = b.angularImpulse = Vec3{};
}

// Checks from the costliest consequence down: a new parent may change the role, a new key or
// trigger flag needs a rebuild, a new pose only moves the object. The first two return early
// because attach has already read the current transform.
void PhysicsWorld::Impl::syncRecord(ColliderRecord& r, bool fullCheck) {
    const Transform& t = r.object->transform();
    if (t.parent() != r.parent) {
        // Re-parented: it may now follow another body, or none.
        refreshCollider(r);
        updateChildList(r);
        return;
    }
    const Vec3 s = t.lossyScale();
    // The key is compared only on a full check or after a scale change, which keeps a plain move
    // cheap. Field edits are thus noticed in the next step, not by a query.
    if (fullCheck || s != r.scale) {
        const bool trigger = r.collider->isTrigger && r.collider->shapeKind() != ColliderShape::Controller;
        if (trigger != r.trigger || shapeKeyOf(*r.collider, s) != r.key) {
            refreshCollider(r);
            return;
        }
    }
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p == r.position && q == r.rotation) return;
    r.position = p;
    r.rotation = q;
    if (r.bullet) {
        // Called before the move, so it wakes the bodies resting at the old place. Bullet does not
        // test a sleeping static object against sleeping bodies and would leave them floating.
        if (r.role == ColliderRole::Static) wakeAround(*r.bullet);
        r.bullet->setWorldTransform(colliderTransform(r));
        world->updateSingleAabb(r.bullet.get());
    }
}

// Keeps childRecords equal to the records whose object has a parent, without duplicates. syncPoses
// and syncMovedByWorld look there for colliders below a moved object, so a record missing from it
// would keep a stale pose.
void PhysicsWorld::Impl::updateChildList(ColliderRecord& r) {
    const bool isChild = r.object->transform().parent() != nullptr;
    auto it = std::find(childRecords.begin(), childRecords.end(), &r);
    if (isChild && it == childRecords.end()) childRecords.push_back(&r);
    if (!isChild && it != childRecords.end()) childRecords.erase(it);
}

// Follows up a transform the simulation itself has written: colliders on the object, then
// colliders and bodies below it, move along. If everything was synced before that write, it is
// synced again now, and the next query need not look at it; if not, the counter is left alone so
// that the game's own pending changes are still found.
void PhysicsWorld::Impl::syncMovedByWorld(GameObject& go, bool wasSynced) {
    for (auto& c : go.components())
        if (auto* col = componentAs<Collider>(c.get()); col && col->entry_)
            syncRecord(*static_cast<ColliderRecord*>(col->entry_), false);
    // Most moved objects (a creature with its markers, attack points and body parts) have
    // nothing physical below them. When records on children and bodies are few, they are looked
    // through at once; otherwise a look at the descendants spares the scans of them all.
    auto physicalBelow = [](auto& self, const GameObject& at) -> bool {
        for (const GameObject* child : at.transform().children()) {
            for (auto& c : child->components())
                if (auto* col = componentAs<Collider>(c.get());
                    col ? col->entry_ != nullptr : componentAs<Rigidbody>(c.get()) != nullptr)
                    return true;
            if (self(self, *child)) return true;
        }
        return false;
    };
    const bool few = childRecords.size() + bodies.size() <= kFewRecords;
    if (go.transform().childCount() > 0 && (few || physicalBelow(physicalBelow, go))) {
        // Indexed because syncRecord may change this list when it finds a new parent.
        for (size_t i = 0; i < childRecords.size(); ++i) {
            ColliderRecord* r = childRecords[i];
            if (r->object != &go && r->object->transform().isChildOf(go.transform())) syncRecord(*r, false);
        }
        for (auto& b : bodies)
            if (b->object != &go && b->object->transform().isChildOf(go.transform())) syncBody(*b, false);
    }
    if (auto* rb = go.getComponent<Rigidbody>(); rb && rb->body_)
        syncBody(*static_cast<BodyRecord*>(rb->body_), false);
    if (wasSynced) syncedChanges = engine.transformChanges();
}

// ---------------------------------------------------------------- rules

GameObject* PhysicsWorld::Impl::objectOf(const RecordBase* r) const {
    return r->isBody ? static_cast<const BodyRecord*>(r)->object
                     : static_cast<const ColliderRecord*>(r)->object;
}

// Turns a Bullet object, plus a child index for a compound, into a collider. An index of -1 or out
// of range falls back to the first part, that is the oldest one. It returns null for an object
// without a record or a body without parts.
Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    const RecordBase* rec = recordOf(o);
    if (!rec) return nullptr;
    if (!rec->isBody) return static_cast<const ColliderRecord*>(rec)->collider;
    const auto* b = static_cast<const BodyRecord*>(rec);
    if (b->parts.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->parts.size())
        return b->parts[static_cast<size_t>(childIndex)]->collider;
    return b->parts.front()->collider;
}

bool PhysicsWorld::Impl::pairIgnored(const Collider& a, const Collider& b) const {
    // Most colliders ignore nobody, so the counters settle the question without a lookup. A
    // counter may run high, because destroying a collider drops its pairs without touching its
    // partner's; the set has the last word.
    if (ignoredPairs.empty() || a.ignoredPairCount_ == 0 || b.ignoredPairCount_ == 0) return false;
    const auto key = orderedPair(a.creationOrder(), b.creationOrder());
    return ignoredPairs.contains({key.first, key.second});
}

namespace {
struct Side {
    GameObject* object = nullptr;
    const Rigidbody* rigidbody = nullptr;
    bool moving = false, dynamic = false, trigger = false, empty = false;
};
// Brings bodies and separate colliders to the same terms, so that structuralPair needs no case for
// each combination. A body always counts as moving, but as dynamic only when it is not kinematic.
Side sideOf(const RecordBase* r) {
    Side s;
    if (r->isBody) {
        auto* b = static_cast<const BodyRecord*>(r);
        s.object = b->object;
        s.rigidbody = b->rigidbody;
        s.moving = true;
        s.dynamic = !b->kinematic;
        s.empty = b->parts.empty();
    } else {
        auto* c = static_cast<const ColliderRecord*>(r);
        s.object = c->object;
        s.rigidbody = c->rigidbody;
        s.moving = c->moving();
        s.trigger = c->trigger;
    }
    return s;
}
}  // namespace

// Colliders of one object or one rigidbody never pair. A trigger pair needs at least one side that
// can move, so two static triggers stay silent; a solid pair needs a dynamic body, so a kinematic
// door against a static wall gives no contact, and neither does a controller against a wall.
bool PhysicsWorld::Impl::structuralPair(const RecordBase* ra, const RecordBase* rb) const {
    if (!ra || !rb) return false;
    Side a = sideOf(ra), b = sideOf(rb);
    if (a.empty || b.empty) return false;
    if (a.object == b.object || (a.rigidbody && a.rigidbody == b.rigidbody)) return false;
    if (a.trigger || b.trigger) return a.moving || b.moving;
    return a.dynamic || b.dynamic;
}

// Holds the rules that may change at any time, layers and ignored pairs. For bodies it only says
// whether some combination of parts is allowed, since Bullet asks about whole bodies here;
// collectEvents checks the exact pair of colliders again.
bool PhysicsWorld::Impl::dynamicPairAllowed(const RecordBase* ra, const RecordBase* rb) const {
    if (!ra || !rb) return false;
    if (layersIgnore(objectOf(ra)->layer(), objectOf(rb)->layer())) return false;
    if (ignoredPairs.empty()) return true;
    // A body stays in contact while any of its parts is not ignored.
    auto anyAllowed = [&](const RecordBase* body, const Collider& other) {
        for (auto* p : static_cast<const BodyRecord*>(body)->parts)
            if (!pairIgnored(*p->collider, other)) return true;
        return false;
    };
    if (!ra->isBody && !rb->isBody)
        return !pairIgnored(*static_cast<const ColliderRecord*>(ra)->collider,
                            *static_cast<const ColliderRecord*>(rb)->collider);
    if (!ra->isBody) return anyAllowed(rb, *static_cast<const ColliderRecord*>(ra)->collider);
    if (!rb->isBody) return anyAllowed(ra, *static_cast<const ColliderRecord*>(rb)->collider);
    for (auto* p : static_cast<const BodyRecord*>(ra)->parts)
        if (anyAllowed(rb, *p->collider)) return true;
    return false;
}

// Shared filter of the queries: layer, then parts or trigger flag. The range check comes before
// the shift, which would be undefined for a negative layer or one beyond the mask. A body is never
// refused as a trigger, because triggers do not become parts.
bool PhysicsWorld::Impl::queryAccepts(const btCollisionObject* o, uint32_t layerMask,
                                      bool hitTriggers) const {
    const RecordBase* r = recordOf(o);
    if (!r) return false;
    const int layer = objectOf(r)->layer();
    if (layer < 0 || layer >= kLayerCount || !((layerMask >> layer) & 1u)) return false;
    if (r->isBody) return !static_cast<const BodyRecord*>(r)->parts.empty();
    return hitTriggers || !static_cast<const ColliderRecord*>(r)->trigger;
}

// ---------------------------------------------------------------- step and events

void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    m.lastStep = dt;
    m.syncPoses(true);
    // Kept for the events: after the solver has run, a body has already lost the speed it hit
    // with.
    for (auto& b : m.bodies) b->velocityBefore = toPb(b->bullet->getLinearVelocity());
    // Zero substeps makes Bullet advance by exactly dt in one step, with no remainder carried over
    // and no interpolated pose.
    m.world->stepSimulation(dt, 0);
    for (size_t i = 0; i < m.bodies.size(); ++i) {
        BodyRecord& b = *m.bodies[i];
        // Kinematic bodies are driven by their transform, and sleeping ones have not moved, so
        // neither is written back.
        if (b.kinematic || !b.bullet->isActive()) continue;
        const btTransform& pose = b.bullet->getWorldTransform();
        const Vec3 p = toPb(pose.getOrigin());
        const Quat q = toPb(pose.getRotation());
        if (p == b.position && q == b.rotation) continue;
        Transform& t = b.object->transform();
        // Must be read before the transform is written, since that write raises the change counter
        // itself.
        const bool wasSynced = m.syncedChanges == engine_.transformChanges();
        t.setPositionAndRotation(p, q);
        // Read back rather than copied from p and q: under a parent the transform stores local
        // values, and the world pose it returns may differ in the last bits, which the next sync
        // would take for a move.
        b.position = t.position();
        b.rotation = t.rotation();
        m.syncMovedByWorld(*b.object, wasSynced);
    }
    std::vector<PairEvent> events;
    m.collectEvents(events);
    // While this is above zero, a collider removed by a handler only queues its exits, and the
    // loop delivers them after the current event. This keeps handlers of one pair from running in
    // the middle of another's.
    ++m.dispatching;
    for (auto& e : events) {
        m.deliver(e);
        m.drainPendingExits();
    }
    --m.dispatching;
}

namespace {
struct Found {
    PairKey key;
    Collider* first;
    Collider* second;
    const btPersistentManifold* manifold;
    bool swapped;  // the manifold's body 0 is `second`
};

// Parts of a body report the speed from before the step, so a ball that hit at 10 reports 10 and
// not its speed after the bounce. Controllers and followers report their current velocity, and a
// static collider zero.
Vec3 colliderVelocity(const ColliderRecord* r) {
    if (!r) return {};
    if (r->body) return r->body->velocityBefore;
    if (r->role == ColliderRole::Controller)
        return static_cast<const CharacterController*>(r->collider)->velocity();
    if (r->rigidbody) return r->rigidbody->velocity();
    return {};
}
}  // namespace

// Turns Bullet's manifolds into events by walking two lists sorted by key side by side: the pairs
// touching now and those of the last step. If 1-2 and 1-3 were active and now 1-3 and 2-3 touch,
// the result is exit 1-2, stay 1-3, enter 2-3. It calls no handler, so nothing can change
// underneath it.
void PhysicsWorld::Impl::collectEvents(std::vector<PairEvent>& out) {
    std::vector<Found> found;
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const RecordBase* r0 = recordOf(m->getBody0());
        const RecordBase* r1 = recordOf(m->getBody1());
        // A manifold can outlive a change of rules, so both filters are asked again before its
        // points count.
        if (!r0 || !r1 || !structuralPair(r0, r1) || !dynamicPairAllowed(r0, r1)) continue;
        Collider* c0 = colliderOf(m->getBody0(), m->getContactPoint(0).m_index0);
        Collider* c1 = colliderOf(m->getBody1(), m->getContactPoint(0).m_index1);
        // Two bodies may be allowed to touch while these particular parts ignore each other, which
        // only shows here.
        if (!c0 || !c1 || c0 == c1 || pairIgnored(*c0, *c1)) continue;
        const bool trigger = static_cast<ColliderRecord*>(c0->entry_)->trigger ||
                             static_cast<ColliderRecord*>(c1->entry_)->trigger;
        const float slop = trigger ? kTriggerSlop : kContactSlop;
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= slop;
        if (!touching) continue;
        // The older collider is always `first`, whichever body Bullet listed first. Without this
        // the same pair could get two keys and flicker between exit and enter.
        const bool swapped = c1->creationOrder() < c0->creationOrder();
        Collider* first = swapped ? c1 : c0;
        Collider* second = swapped ? c0 : c1;
        found.push_back(
            {{first->creationOrder(), second->creationOrder(), trigger}, first, second, m, swapped});
    }
    // Groups the manifolds of one pair, for example those of a mesh or a compound, so that they
    // make one event. Stable, so contacts keep Bullet's order within the pair.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.key < b.key; });

    // Fills both views of a collision from found[from, to); an empty range, as for an exit, gives
    // velocities but no contacts or impulse. The views mirror each other: velocities (2, 0, 0) and
    // (-1, 0, 0) give the first side (3, 0, 0) and the second (-3, 0, 0).
    auto collisionSides = [&](PairEvent& e, size_t from, size_t to) {
        auto* rf = static_cast<ColliderRecord*>(e.first->entry_);
        auto* rs = static_cast<ColliderRecord*>(e.second->entry_);
        e.firstSide.thisCollider = e.secondSide.collider = e.first.get();
        e.secondSide.thisCollider = e.firstSide.collider = e.second.get();
        e.firstSide.rigidbody = rs ? rs->rigidbody : nullptr;
        e.secondSide.rigidbody = rf ? rf->rigidbody : nullptr;
        e.firstSide.relativeVelocity = colliderVelocity(rf) - colliderVelocity(rs);
        e.secondSide.relativeVelocity = -e.firstSide.relativeVelocity;
        for (size_t i = from; i < to; ++i) {
            const Found& f = found[i];
            for (int p = 0; p < f.manifold->getNumContacts(); ++p) {
                const btManifoldPoint& pt = f.manifold->getContactPoint(p);
                if (pt.getDistance() > kContactSlop) continue;
                // Bullet's normal points from body 1 to body 0.
                Vec3 towardFirst = toPb(pt.m_normalWorldOnB) * (f.swapped ? -1.f : 1.f);
                Vec3 point = toPb((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                e.firstSide.contacts.push_back(
                    {point, towardFirst, pt.getDistance(), e.first.get(), e.second.get()});
                e.secondSide.contacts.push_back(
                    {point, -towardFirst, pt.getDistance(), e.second.get(), e.first.get()});
                // Summed over the points along the normal: two points with normal (0, 1, 0) and
                // impulses 2 and 3 give the first side (0, 5, 0), and the second the opposite.
                e.firstSide.impulse += towardFirst * pt.getAppliedImpulse();
            }
        }
        e.secondSide.impulse = -e.firstSide.impulse;
    };

    std::vector<ActivePair> now;
    size_t a = 0;
    for (size_t i = 0; i < found.size();) {
        size_t j = i;
        while (j < found.size() && found[j].key == found[i].key) ++j;
        const Found& f = found[i];
        while (a < active.size() && active[a].key < f.key) {
            PairEvent e;
            e.key = active[a].key;
            e.phase = EventPhase::Exit;
            e.first = active[a].first;
            e.second = active[a].second;
            if (!e.key.trigger) collisionSides(e, 0, 0);
            out.push_back(std::move(e));
            ++a;
        }
        PairEvent e;
        e.key = f.key;
        e.first = f.first;
        e.second = f.second;
        bool announced = false;
        if (a < active.size() && active[a].key == f.key) {
            e.phase = EventPhase::Stay;
            // Carried over so that endPairsOf still knows the handlers have heard of this pair. A
            // new pair starts as false and becomes true when its enter is delivered.
            announced = active[a].announced;
            ++a;
        } else {
            e.phase = EventPhase::Enter;
        }
        if (!e.key.trigger) collisionSides(e, i, j);
        out.push_back(std::move(e));
        now.push_back({f.key, f.first, f.second, announced});
        i = j;
    }
    for (; a < active.size(); ++a) {
        PairEvent e;
        e.key = active[a].key;
        e.phase = EventPhase::Exit;
        e.first = active[a].first;
        e.second = active[a].second;
        if (!e.key.trigger) collisionSides(e, 0, 0);
        out.push_back(std::move(e));
    }
    // Replaced before any event is delivered. From here on `active` describes this step, and
    // deliver checks each enter and stay against it.
    active = std::move(now);
}

// Calls the handlers on both objects, once per event. The colliders are held through Ref and
// fetched anew before each use, because a handler may destroy either of them; the remaining calls
// are then skipped.
void PhysicsWorld::Impl::deliver(PairEvent& e) {
    if (e.done) return;
    e.done = true;
    if (e.phase != EventPhase::Exit) {
        // A pair that ended while earlier events ran is not begun or continued.
        ActivePair* p = findActive(e.key);
        if (!p) return;
        p->announced = true;
    }
    auto call = [&](Component& c, Collider& other, const Collision& side) {
        if (e.key.trigger) {
            switch (e.phase) {
                case EventPhase::Enter:
                    c.OnTriggerEnter(other);
                    break;
                case EventPhase::Stay:
                    c.OnTriggerStay(other);
                    break;
                case EventPhase::Exit:
                    c.OnTriggerExit(other);
                    break;
            }
        } else {
            switch (e.phase) {
                case EventPhase::Enter:
                    c.OnCollisionEnter(side);
                    break;
                case EventPhase::Stay:
                    c.OnCollisionStay(side);
                    break;
                case EventPhase::Exit:
                    c.OnCollisionExit(side);
                    break;
            }
        }
    };
    // An exit caused by a collider leaving goes only to objects that are still active and not
    // being destroyed. This is asked at delivery, as things may have changed while the exit was
    // queued.
    auto receives = [&](GameObject& go) {
        return !e.fromLeave || (go.activeInHierarchy() && !go.destroyRequested());
    };
    auto deliverTo = [&](Ref<Collider>& self, Ref<Collider>& other, const Collision& side) {
        Collider* s = self.get();
        if (!s || !other.get() || !receives(s->gameObject())) return;
        forLiveComponents(s->gameObject(), [&](Component& c) {
            // A handler before this one may have destroyed the other collider.
            if (Collider* o = other.get()) call(c, *o, side);
        });
    };
    if (e.toFirst) deliverTo(e.first, e.second, e.firstSide);
    if (e.toSecond) deliverTo(e.second, e.first, e.secondSide);
}

// Queues exits for the pairs of a collider that is leaving and takes them off `active`. The next
// step therefore does not report the same exit again, and an enter or stay of this step that is
// still waiting finds no entry and is dropped.
void PhysicsWorld::Impl::endPairsOf(Collider& c) {
    GameObject& go = c.gameObject();
    const bool selfReceives = go.activeInHierarchy() && !go.destroyRequested();
    for (auto& p : active) {
        if (p.first != &c && p.second != &c) continue;
        if (!p.announced) continue;  // its enter is still to come in this step: it never begins
        PairEvent e;
        e.key = p.key;
        e.phase = EventPhase::Exit;
        e.first = p.first;
        e.second = p.second;
        e.fromLeave = true;
        if (p.first == &c) e.toFirst = selfReceives;
        if (p.second == &c) e.toSecond = selfReceives;
        if (!e.key.trigger) {
            e.firstSide.thisCollider = e.secondSide.collider = p.first;
            e.secondSide.thisCollider = e.firstSide.collider = p.second;
            auto* rf = static_cast<ColliderRecord*>(p.first->entry_);
            auto* rs = static_cast<ColliderRecord*>(p.second->entry_);
            e.firstSide.rigidbody = rs ? rs->rigidbody : nullptr;
            e.secondSide.rigidbody = rf ? rf->rigidbody : nullptr;
        }
        pendingExits.push_back(std::move(e));
    }
    std::erase_if(active, [&](const ActivePair& p) { return p.first == &c || p.second == &c; });
}

void PhysicsWorld::Impl::drainPendingExits() {
    // Index loop: a handler may add exits, which are delivered in turn.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        // Moved out first: a handler may queue more exits, which can reallocate the vector, so no
        // reference into it may be held during the call.
        PairEvent e = std::move(pendingExits[i]);
        pendingExits[i].done = true;
        deliver(e);
    }
    // Reached only with `dispatching` above zero, when deliverPendingExits returns at once, so no
    // inner drain can clear the list under this loop.
    pendingExits.clear();
}

void PhysicsWorld::Impl::deliverPendingExits() {
    if (dispatching > 0) return;  // the running delivery drains them after its event
    ++dispatching;
    drainPendingExits();
    --dispatching;
}

// Delivers only the exits that name `c` and marks them done in place. The list is not shortened,
// because a drain further up the call stack may be walking it by index.
void PhysicsWorld::Impl::deliverPendingFor(const Collider& c) {
    // `c` is about to be freed: its exits cannot wait for the running delivery.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        PairEvent& pe = pendingExits[i];
        if (pe.done || (pe.first.get() != &c && pe.second.get() != &c)) continue;
        PairEvent e = std::move(pe);
        pendingExits[i].done = true;
        deliver(e);
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::uprightCapsuleOf(const btCollisionObject* o, UprightCapsule& out) {
    const auto* rec = recordOf(o);
    if (!rec || rec->isBody || static_cast<const ColliderRecord*>(rec)->role != ColliderRole::Controller)
        return false;
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape || shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    if (capsule->getUpAxis() != 1) return false;
    out.center = toPb(o->getWorldTransform().getOrigin());
    out.radius = capsule->getRadius();
    out.halfSegment = capsule->getHalfHeight();
    return true;
}

// True when the terrain surface is certainly more than `gap` below the box lo..hi. False only
// means that this quick test cannot tell, or that the object is not a terrain; the caller then
// needs an exact test.
bool PhysicsWorld::Impl::terrainBelow(const btCollisionObject* o, const Vec3& lo, const Vec3& hi, float gap) {
    const auto* rec = recordOf(o);
    if (!rec || rec->isBody) return false;
    const auto& r = *static_cast<const ColliderRecord*>(rec);
    const btCollisionShape* shape = o->getCollisionShape();
    if (r.collider->shapeKind() != ColliderShape::Terrain || !shape ||
        shape->getShapeType() != TERRAIN_SHAPE_PROXYTYPE)
        return false;
    const size_t count = r.built.heights.size();
    // The resolution is recovered from the number of heights, which must be a full square of at
    // least 2 by 2: 25 heights give 5, while 24 are refused.
    const auto res = static_cast<long>(std::lround(std::sqrt(static_cast<double>(count))));
    if (res < 2 || static_cast<size_t>(res * res) != count) return false;
    // Bullet centres the grid on the shape's origin, the heights on their middle (built.offset).
    const btVector3 cell = shape->getLocalScaling();
    const btVector3 origin = o->getWorldTransform().getOrigin();
    const double half = 0.5 * static_cast<double>(res - 1);
    // World coordinate to grid column, rounded outwards. With 5 columns of size 2 centred on 0,
    // `half` is 2: a range from -1 to 1 gives 1.5 and 2.5, so columns 1 to 3 are searched.
    auto column = [&](float coordinate, float size, float at, bool upper) {
        const double u =
            (static_cast<double>(coordinate) - static_cast<double>(at)) / static_cast<double>(size) + half;
        return static_cast<long>(upper ? std::ceil(u) : std::floor(u));
    };
    // Every cell within `gap` of the box, whole: a point of the surface outside them is farther
    // than `gap` away sideways, one inside them no higher than their highest corner.
    const long x0 = std::max(0l, column(lo.x - gap, cell.x(), origin.x(), false));
    const long x1 = std::min(res - 1, column(hi.x + gap, cell.x(), origin.x(), true));
    const long z0 = std::max(0l, column(lo.z - gap, cell.z(), origin.z(), false));
    const long z1 = std::min(res - 1, column(hi.z + gap, cell.z(), origin.z(), true));
    if (x0 > x1 || z0 > z1) return true;  // off the grid: no surface there at all
    float highest = -std::numeric_limits<float>::infinity();
    for (long z = z0; z <= z1; ++z)
        for (long x = x0; x <= x1; ++x)
            highest = std::max(highest, r.built.heights[static_cast<size_t>(z * res + x)]);
    // Subtracting built.offset.y turns the shape's origin back into the height the samples are
    // measured from. With the origin at 13, an offset of 3 and a highest sample of 4, the top is
    // 14 plus the collision margin.
    const double top = static_cast<double>(origin.y()) + static_cast<double>(highest) -
                       static_cast<double>(r.built.offset.y) + static_cast<double>(shape->getMargin());
    return static_cast<double>(lo.y) - top > static_cast<double>(gap);
}

// Finite lengths pass through unchanged. For an infinite one the farthest corner of the broadphase
// bounds is taken, plus 1 so that the segment ends beyond it. The three low bits of i choose the
// corner: i = 5 means high x, low y, high z.
float PhysicsWorld::Impl::clampRayLength(const Vec3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    // Bullet casts segments; one reaching past everything is as good as an endless ray.
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
        far = std::max(far, distance(origin, corner));
    }
    return far + 1.f;
}

namespace {

class RayCallback final : public btCollisionWorld::RayResultCallback {
  public:
    RayCallback(const PhysicsWorld::Impl& impl, uint32_t mask, bool triggers, bool all)
        : impl_(impl), mask_(mask), triggers_(triggers), all_(all) {
        // Bullet's default ray test against boxes, spheres and capsules is an approximate convex
        // cast that stops millimetres above the surface, so grounded spawns would float; the GJK
        // cast lands on it. Meshes and terrain are hit triangle by triangle either way.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl_.queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                  triggers_);
    }
    // In the nearest-hit mode the returned fraction shortens the ray, so Bullet offers only closer
    // hits afterwards and `hits` holds one entry. When collecting all, the fraction is handed back
    // unchanged so that nothing behind a hit is cut off.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Hit h;
        h.object = r.m_collisionObject;
        h.fraction = r.m_hitFraction;
        h.normal = normalInWorldSpace
                       ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound this is the child's index, which colliderOf maps to a part; for a mesh it
        // is a triangle, which colliderOf ignores as the record is not a body. Without shape info
        // it is -1.
        h.child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (all_) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
        int child;
    };
    std::vector<Hit> hits;

  private:
    const PhysicsWorld::Impl& impl_;
    uint32_t mask_;
    bool triggers_, all_;
};

class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCallback(const PhysicsWorld::Impl& impl, uint32_t mask, bool triggers)
        : impl_(impl), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl_.queryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                                  triggers_);
    }
    // Lowering m_closestHitFraction makes Bullet skip farther hits, so the fields end up
    // describing the nearest one.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        object = r.m_hitCollisionObject;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
    const btCollisionObject* object = nullptr;
    btVector3 normal, point;
    int child = -1;

  private:
    const PhysicsWorld::Impl& impl_;
    uint32_t mask_;
    bool triggers_;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCallback(const PhysicsWorld::Impl& impl, const btCollisionObject* query, uint32_t mask,
                    bool triggers, const PhysicsWorld::ColliderFilter* accept = nullptr)
        : impl_(impl), query_(query), mask_(mask), triggers_(triggers), accept_(accept) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!impl_.queryAccepts(o, mask_, triggers_)) return false;
        // A single collider is judged before the shape test; a body's parts after it, by part.
        if (accept_ && o != query_) {
            const RecordBase* rec = PhysicsWorld::Impl::recordOf(o);
            if (rec && !rec->isBody) {
                const Collider* c = static_cast<const ColliderRecord*>(rec)->collider;
                if (c && !(*accept_)(*c)) return false;
            }
        }
        return true;
    }
    // Called per contact point, so a collider can land in `found` several times; the callers allow
    // for that. Bullet may pass the query object on either side, hence the check of which one it
    // is.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kOverlapSlop) return 0;
        const bool queryFirst = w0->getCollisionObject() == query_;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = impl_.colliderOf(other, queryFirst ? index1 : index0))
            if (!accept_ || (*accept_)(*c)) found.push_back(c);
        return 0;
    }
    std::vector<Collider*> found;

  private:
    const PhysicsWorld::Impl& impl_;
    const btCollisionObject* query_;
    uint32_t mask_;
    bool triggers_;
    const PhysicsWorld::ColliderFilter* accept_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
    const Vec3 dir = direction.normalized();
    // Written as a negation so that NaN is refused along with zero and negative distances, while
    // infinity passes on to clampRayLength.
    if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
    impl_->syncIfMoved();
    const float length = impl_->clampRayLength(origin, maxDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCallback cb(*impl_, layerMask, hitTriggers, false);
    impl_->world->rayTest(from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    const auto& h = cb.hits.front();
    Collider* c = impl_->colliderOf(h.object, h.child);
    if (!c) return std::nullopt;
    return RaycastHit{origin + dir * (length * h.fraction), toPb(h.normal.normalized()), length * h.fraction,
                      c};
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    const Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !(maxDistance > 0)) return out;
    impl_->syncIfMoved();
    const float length = impl_->clampRayLength(origin, maxDistance);
    RayCallback cb(*impl_, layerMask, hitTriggers, true);
    impl_->world->rayTest(toBt(origin), toBt(origin + dir * length), cb);
    for (const auto& h : cb.hits) {
        Collider* c = impl_->colliderOf(h.object, h.child);
        if (!c) continue;
        out.push_back(
            {origin + dir * (length * h.fraction), toPb(h.normal.normalized()), length * h.fraction, c});
    }
    // Hits at equal distance are ordered by creation, so the result does not depend on the order
    // in which Bullet visits its tree.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->creationOrder() < b.collider->creationOrder();
    });
    // A compound body reports each part it crosses; a mesh may report a collider twice.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
              out.end());
    return out;
}

std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                                 bool hitTriggers) {
    const Vec3 d = to - from;
    const float len = d.length();
    // Equal end points give no direction to cast in. Otherwise the exact length is the limit, so
    // nothing beyond `to` is hit.
    if (len <= 0) return std::nullopt;
    return raycast(from, d, len, layerMask, hitTriggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, uint32_t layerMask, bool hitTriggers) {
    const Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    impl_->syncIfMoved();
    const float length = impl_->clampRayLength(origin, maxDistance);
    impl_->querySphere.setUnscaledRadius(radius);
    SweepCallback cb(*impl_, layerMask, hitTriggers);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * length));
    impl_->world->convexSweepTest(&impl_->querySphere, from, to, cb);
    if (!cb.object) return std::nullopt;
    Collider* c = impl_->colliderOf(cb.object, cb.child);
    if (!c) return std::nullopt;
    // The distance is how far the sphere's centre travelled, not how far away the point is: a
    // sphere of radius 0.5 meeting a wall 10 units ahead reports about 9.5.
    return RaycastHit{toPb(cb.point), toPb(cb.normal.normalized()), length * cb.m_closestHitFraction, c};
}

// Tests one collider and syncs only that one, which is far cheaper than a full sync when many
// objects have moved. syncedChanges is left as it was, so the next ordinary query still picks up
// the others.
bool PhysicsWorld::overlapsSphere(const Collider& collider, const Vec3& center, float radius,
                                  bool hitTriggers) {
    if (!(radius >= 0) || !collider.entry_) return false;
    Impl& m = *impl_;
    auto& r = *static_cast<ColliderRecord*>(collider.entry_);
    if (r.trigger && !hitTriggers) return false;
    if (m.syncedChanges != engine_.transformChanges()) {
        if (r.body)
            m.syncBody(*r.body, false);
        else
            m.syncRecord(r, false);
    }
    // Chosen after the sync, because a refresh may have replaced the Bullet object. A part of a
    // body has none of its own and is tested through its body.
    btCollisionObject* target = r.bullet ? r.bullet.get() : r.body ? r.body->bullet.get() : nullptr;
    if (!target || !target->getBroadphaseHandle()) return false;
    // Against a controller the answer is plain unless the surfaces all but touch: only then is
    // it left to Bullet's own test, whose tolerance decides.
    if (UprightCapsule capsule; Impl::uprightCapsuleOf(target, capsule)) {
        const float gap =
            closestContact(UprightCapsule{center, std::max(radius, 1e-4f), 0}, capsule).distance;
        // With the two constants a gap above 0.0011 is a clear miss and one below -0.0009 a clear
        // overlap; only the thin band between goes to Bullet.
        if (gap > kOverlapSlop + kOverlapPlay) return false;
        if (gap < kOverlapSlop - kOverlapPlay) return true;
    }
    m.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(m, &m.queryObject, kAllLayers, hitTriggers);
    m.world->contactPairTest(&m.queryObject, target, cb);
    // A body reports whichever parts the sphere meets, so the answer is yes only if the collider
    // asked about is among them.
    return std::find(cb.found.begin(), cb.found.end(), &collider) != cb.found.end();
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers) {
    return overlapSphere(center, radius, ColliderFilter{}, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius,
                                                   const ColliderFilter& accept, uint32_t layerMask,
                                                   bool hitTriggers) {
    // Refuses negative and NaN radii. Zero is allowed and becomes a tiny sphere, which makes it a
    // test of a point.
    if (!(radius >= 0)) return {};
    impl_->syncIfMoved();
    impl_->querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    impl_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    // An empty filter is passed as null, so the callback skips it. `accept` runs while the shared
    // query sphere is in use, so it must not start another sphere query.
    OverlapCallback cb(*impl_, &impl_->queryObject, layerMask, hitTriggers, accept ? &accept : nullptr);
    impl_->world->contactTest(&impl_->queryObject, cb);
    // Sorting by creation order both fixes the order of the result and puts repeated reports of
    // one collider side by side, which std::unique needs.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return std::move(cb.found);
}

}  // namespace pb
