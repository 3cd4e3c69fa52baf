/*
 * Runs Box2D behind the 2D colliders and rigidbodies and turns overlaps and mouse presses into
 * calls on components. One body record per GameObject holds the last pose exchanged between its
 * Transform and Box2D. A step applies rigidbody settings, pulls moved transforms in, steps Box2D,
 * writes dynamic poses back, then compares the overlaps with the previous active list to produce
 * enter, stay and exit events. Colliders that leave queue their exits in pendingExits, which go
 * through the same delivery code. Picks and point queries sync transforms first.
 */
#include "platform/physics2d/physics2d_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_of.h"
#include "platform/input/input.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/physics2d/physics2d_world_impl.h"
#include "platform/physics2d/pointer_receiver.h"
#include "platform/physics2d/polygon_collider2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/physics2d/trigger2d_receiver.h"
#include "platform/render/camera.h"

namespace pb {

namespace {

// Solver passes per step, for velocities and for positions: more passes resolve contacts more
// exactly and cost more time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Below this a side or radius has no area Box2D can work with.
constexpr float kMinExtent = 0.001f;

// The turn of a transform about z, in radians.
float angleOf(const Transform& t) {
    // Reads the turn off the rotated x axis: a quarter turn gives r = (0, 1), and atan2(1, 0) is
    // pi/2.
    const Vec3 r = t.right();
    return std::atan2(r.y, r.x);
}

// Leaves z out, since the 2D world uses x and y alone.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Calls `f` on every live component of `go` that is a `T`, tolerating changes to the list while
// it runs.
template <class T, class F>
void forLiveReceivers(GameObject& go, F&& f) {
    // Most objects of a pair (a drop zone) have no receiver, and most others one: only several
    // receivers, of which one may remove the next, need the list copied.
    Component* first = nullptr;
    size_t n = 0;
    const auto& list = go.components();
    for (auto& c : list)
        if (c->isActiveAndEnabled() && componentAs<T>(c.get())) {
            if (!first) first = c.get();
            ++n;
        }
    if (n == 0) return;
    // With a single receiver nothing is read after the call, so the handler may change the
    // component list without a copy being made.
    if (n == 1) {
        f(*componentAs<T>(first));
        return;
    }
    std::vector<Ref<Component>> refs;
    refs.reserve(n);
    for (auto& c : list)
        if (c->isActiveAndEnabled() && componentAs<T>(c.get())) refs.emplace_back(c.get());
    // Checked again right before its turn: a receiver that an earlier handler removed or disabled
    // is skipped, and one added meanwhile is not in `refs`.
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(*componentAs<T>(c));
}

}  // namespace

// ---------------------------------------------------------------- shapes

bool Physics2DWorld::Impl::buildShape(const Collider2D& c, ShapeStore& out, std::string& why) const {
    // Box2D bodies carry no scale, so it is baked into the shape here. Lengths take the absolute
    // scale while the offset keeps its sign: with size (2, 1), offset (1, 0) and scale (-3, 2) the
    // half extents are 3 and 1, and the box is centred at x = -3.
    const Vec3 scale = c.transform().lossyScale();
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    const Vec3 off{c.offset.x * scale.x, c.offset.y * scale.y, 0};
    if (!finite(off) || !std::isfinite(sx) || !std::isfinite(sy)) {
        why = "its offset or scale is not a finite number";
        return false;
    }
    switch (c.shapeKind()) {
        case Collider2DShape::Box: {
            const auto& box = static_cast<const BoxCollider2D&>(c);
            const float hx = box.size.x * sx * 0.5f, hy = box.size.y * sy * 0.5f;
            if (!std::isfinite(hx) || !std::isfinite(hy) || hx < kMinExtent || hy < kMinExtent) {
                why = "its size is not above 0 on both axes";
                return false;
            }
            out.polygon.SetAsBox(hx, hy, b2Vec2(off.x, off.y), 0);
            // `out.shape` points into `out` itself, so the store must stay in place until the
            // fixture has been created.
            out.shape = &out.polygon;
            return true;
        }
        case Collider2DShape::Circle: {
            const auto& circle = static_cast<const CircleCollider2D&>(c);
            const float r = circle.radius * std::max(sx, sy);
            if (!std::isfinite(r) || r < kMinExtent) {
                why = "its radius is not above 0";
                return false;
            }
            out.circle.m_radius = r;
            out.circle.m_p.Set(off.x, off.y);
            out.shape = &out.circle;
            return true;
        }
        case Collider2DShape::Polygon: {
            const auto& poly = static_cast<const PolygonCollider2D&>(c);
            if (poly.points.size() < 3 || poly.points.size() > PolygonCollider2D::kMaxPoints) {
                why = "it has " + std::to_string(poly.points.size()) + " points, not 3 to 8";
                return false;
            }
            // Box2D merges corners closer than half its slop and takes the hull; it needs three
            // corners left that enclose an area, and would otherwise stop the program.
            std::vector<b2Vec2> pts;
            for (const Vec3& p : poly.points) {
                // A negative scale mirrors the corners and reverses their winding, which does no
                // harm because Box2D builds the hull from the points in whatever order they come.
                const b2Vec2 v(p.x * scale.x + off.x, p.y * scale.y + off.y);
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
                    why = "a point is not a finite number";
                    return false;
                }
                bool near = false;
                for (const b2Vec2& q : pts) near = near || b2DistanceSquared(q, v) < kMinExtent * kMinExtent;
                if (!near) pts.push_back(v);
            }
            // Each cross product is twice the area of one triangle of corners. (0,0), (1,0), (2,0)
            // gives 0 and is refused; (0,0), (1,0), (0,1) gives 1 and passes. With at most 8
            // points there are at most 56 triangles to try.
            float widest = 0;
            for (size_t i = 0; i < pts.size(); ++i)
                for (size_t j = i + 1; j < pts.size(); ++j)
                    for (size_t k = j + 1; k < pts.size(); ++k)
                        widest = std::max(widest, std::abs(b2Cross(pts[j] - pts[i], pts[k] - pts[i])));
            if (pts.size() < 3 || widest < kMinExtent * kMinExtent * 100) {
                why = "its points do not enclose an area";
                return false;
            }
            out.polygon.Set(pts.data(), static_cast<int32>(pts.size()));
            out.shape = &out.polygon;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- bodies and colliders

Physics2DWorld::Impl::Impl(Physics2DWorld& owner, const Vec3& gravity)
    : self(owner), world(b2Vec2(gravity.x, gravity.y)) {}

// Components can outlive the world. Clearing their links keeps later calls, such as the collider's
// destructor testing entry_, from reaching freed records.
Physics2DWorld::Impl::~Impl() {
    for (auto& c : colliders) {
        c->collider->entry_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : bodies)
        if (b->rigidbody) {
            b->rigidbody->body_ = nullptr;
            b->rigidbody->world_ = nullptr;
        }
}

// Finds the object's body or creates a static one at its current pose. Collider and rigidbody
// share it, whichever joins first; applyBodySettings changes the type once a rigidbody is set.
// Records are heap allocated, so references to them survive changes to `bodies`.
Body2DRecord& Physics2DWorld::Impl::bodyFor(GameObject& go) {
    if (auto it = byObject.find(&go); it != byObject.end()) return *it->second;
    auto rec = std::make_unique<Body2DRecord>();
    rec->object = &go;
    const Transform& t = go.transform();
    const Vec3 p = t.position();
    rec->x = p.x;
    rec->y = p.y;
    rec->angle = angleOf(t);
    rec->turn = t.rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(rec->x, rec->y);
    def.angle = rec->angle;
    rec->body = world.CreateBody(&def);
    rec->slot = bodies.size();
    Body2DRecord& r = *rec;
    byObject[&go] = rec.get();
    bodies.push_back(std::move(rec));
    return r;
}

// A body lives as long as it has a rigidbody or at least one collider. Removal swaps the record
// with the last one and corrects that one's slot, so it takes constant time but does not keep the
// order of `bodies`.
void Physics2DWorld::Impl::dropBodyIfUnused(Body2DRecord& b) {
    if (b.rigidbody || !b.parts.empty()) return;
    world.DestroyBody(b.body);
    byObject.erase(b.object);
    const size_t slot = b.slot;
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
    bodies.pop_back();
}

// Brings the Box2D body in line with the rigidbody fields, and back to static when there is none.
// It runs for each body in every step, so setters are called only where a value differs.
void Physics2DWorld::Impl::applyBodySettings(Body2DRecord& b) {
    const Rigidbody2D* rb = b.rigidbody;
    const b2BodyType type = !rb ? b2_staticBody : rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (b.body->GetType() != type) b.body->SetType(type);
    if (!rb) return;
    const float g = std::isfinite(rb->gravityScale) ? rb->gravityScale : 1.f;
    if (b.body->GetGravityScale() != g) b.body->SetGravityScale(g);
    if (b.body->IsFixedRotation() != rb->freezeRotation) b.body->SetFixedRotation(rb->freezeRotation);
    // Box2D works out mass from area and density. The inertia is scaled by the same factor as the
    // mass to keep the distribution: a computed mass of 4 and a wanted mass of 10 give k = 2.5. A
    // mass that is not finite or not above 0 is ignored.
    if (type == b2_dynamicBody && b.massFor != rb->mass && std::isfinite(rb->mass) && rb->mass > 0) {
        b.body->ResetMassData();
        b2MassData m;
        b.body->GetMassData(&m);
        const float k = m.mass > 0 ? rb->mass / m.mass : 1.f;
        m.I *= k;
        m.mass = rb->mass;
        b.body->SetMassData(&m);
        b.massFor = rb->mass;
    }
}

void Physics2DWorld::Impl::attachFixture(Collider2DRecord& r) {
    ShapeStore shape;
    std::string why;
    if (!buildShape(*r.collider, shape, why)) {
        self.engine().log().error(std::string(r.collider->type().name) + " on \"" +
                                  r.collider->transform().path() + "\" is left out of the 2D world: " + why);
        // The fixture stays null but the record remains, so a later refreshCollider can try again.
        // Code that walks the colliders has to test `fixture` first.
        return;
    }
    b2FixtureDef def;
    def.shape = shape.shape;
    def.isSensor = r.collider->isTrigger;
    def.density = 1;
    def.friction = 0.4f;
    // Lets collect() get from a fixture back to its record, whose address holds until detach()
    // frees it.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.fixture = r.body->body->CreateFixture(&def);
    // Creating or destroying a fixture makes Box2D recompute the body's mass. -1 never equals an
    // accepted mass, so the next applyBodySettings sets the rigidbody's mass again.
    r.body->massFor = -1;
}

void Physics2DWorld::Impl::detachFixture(Collider2DRecord& r) {
    if (!r.fixture) return;
    r.body->body->DestroyFixture(r.fixture);
    r.fixture = nullptr;
    r.body->massFor = -1;
}

// Joins the collider to its object's body. Calling it for a collider that is already in does
// nothing.
void Physics2DWorld::Impl::addCollider(Collider2D& c) {
    if (c.entry_) return;
    // The object may already have a body with an outdated pose; it is moved before the new fixture
    // goes on.
    syncTransforms();
    auto rec = std::make_unique<Collider2DRecord>();
    rec->collider = &c;
    rec->body = &bodyFor(c.gameObject());
    rec->body->parts.push_back(rec.get());
    rec->slot = colliders.size();
    c.entry_ = rec.get();
    c.world_ = &self;
    attachFixture(*rec);
    colliders.push_back(std::move(rec));
}

// Takes the collider out of Box2D and frees its record, without touching pairs or events. The body
// reference is taken first because `r` dies at pop_back, and the body is dropped last, once its
// part list is up to date.
void Physics2DWorld::Impl::detach(Collider2D& c) {
    auto* r = static_cast<Collider2DRecord*>(c.entry_);
    if (!r) return;
    detachFixture(*r);
    Body2DRecord& b = *r->body;
    std::erase(b.parts, r);
    const size_t slot = r->slot;
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
    c.entry_ = nullptr;
    c.world_ = nullptr;
    dropBodyIfUnused(b);
}

// Leaves silently: pairs are erased and waiting exits marked done, so nobody is called. Used on
// destruction and when this world is no longer the engine's service.
void Physics2DWorld::Impl::forget(Collider2D& c) {
    detach(c);
    std::erase_if(active, [&](const ActivePair2D& p) { return p.first == &c || p.second == &c; });
    for (auto& e : pendingExits)
        if (e.first.get() == &c || e.second.get() == &c) e.done = true;
}

// Leaves with exit events. The pairs are ended before detach() and the exits delivered after it,
// so handlers find the collider already out of the world.
void Physics2DWorld::Impl::removeCollider(Collider2D& c) {
    if (!c.entry_) return;
    endPairsOf(c);
    detach(c);
    deliverPendingExits();
}

// Last call for a collider about to go away. `dying` lets deliver() still hand it to handlers when
// its Ref no longer resolves.
void Physics2DWorld::Impl::colliderDestroyed(Collider2D& c) {
    dying = &c;
    removeCollider(c);
    // `c` is about to be freed: its exits cannot wait for the running delivery.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        PairEvent2D& pe = pendingExits[i];
        if (pe.done || (pe.first.get() != &c && pe.second.get() != &c)) continue;
        // Moved out before delivery, because a handler may append to pendingExits and reallocate
        // it, leaving `pe` dangling.
        PairEvent2D e = std::move(pe);
        pendingExits[i].done = true;
        deliver(e);
    }
    dying = nullptr;
}

// Rebuilds the fixture under the same record and creation order. Active pairs are kept, so one
// that still overlaps at the next step continues as a stay rather than a new enter.
void Physics2DWorld::Impl::refreshCollider(Collider2D& c) {
    auto* r = static_cast<Collider2DRecord*>(c.entry_);
    if (!r) return;
    syncTransforms();
    detachFixture(*r);
    attachFixture(*r);
}

void Physics2DWorld::Impl::addBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    syncTransforms();
    Body2DRecord& b = bodyFor(rb.gameObject());
    b.rigidbody = &rb;
    b.massFor = -1;
    rb.body_ = &b;
    rb.world_ = &self;
    // The type has to be set before the velocity: Box2D ignores a velocity given to a static body.
    applyBodySettings(b);
    b.body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
    b.body->SetAwake(true);
}

void Physics2DWorld::Impl::removeBody(Rigidbody2D& rb) {
    auto* b = static_cast<Body2DRecord*>(rb.body_);
    if (!b) return;
    // Saved before the body turns static, which zeroes its velocity in Box2D; addBody gives it
    // back when the rigidbody returns.
    const b2Vec2 v = b->body->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y, 0};
    b->rigidbody = nullptr;
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    applyBodySettings(*b);
    dropBodyIfUnused(*b);
}

// Moves bodies whose Transform changed since the last exchange. The engine's change counter makes
// a call with nothing moved cost one comparison.
void Physics2DWorld::Impl::syncTransforms() {
    const uint64_t changes = self.engine().transformChanges();
    if (changes == syncedChanges) return;
    for (auto& b : bodies) {
        const Transform& t = b->object->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (p.x == b->x && p.y == b->y && q == b->turn) continue;
        // Most moves are drags that do not turn: the angle is only worked out for a new turn.
        const float a = q == b->turn ? b->angle : angleOf(t);
        // The record takes the new pose even if it is not finite, but Box2D receives finite poses
        // only and otherwise keeps its last one.
        b->x = p.x;
        b->y = p.y;
        b->angle = a;
        b->turn = q;
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(a))
            b->body->SetTransform(b2Vec2(p.x, p.y), a);
    }
    syncedChanges = changes;
}

// ---------------------------------------------------------------- events

void Physics2DWorld::Impl::collect(std::vector<PairEvent2D>& out) {
    // First gathers the overlapping pairs, starting from bodies with a rigidbody, so two static
    // colliders never form a pair. Then it merges them with the previous list into events.
    found.clear();
    struct Query final : b2QueryCallback {
        Collider2DRecord* mine = nullptr;
        std::vector<Found>* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            auto* other = reinterpret_cast<Collider2DRecord*>(f->GetUserData().pointer);
            if (!other || other->body == mine->body) return true;
            // At least one side has to be a trigger; solid contacts are left to the solver.
            if (!mine->collider->isTrigger && !other->collider->isTrigger) return true;
            // A pair of two bodies is taken once, from its earlier-created collider.
            if (other->body->rigidbody && other->collider->creationOrder() < mine->collider->creationOrder())
                return true;
            // The query compares enlarged bounding boxes only, so the exact shapes are tested
            // here. Child index 0 is enough, as boxes, circles and polygons have a single child.
            if (!b2TestOverlap(mine->fixture->GetShape(), 0, f->GetShape(), 0,
                               mine->body->body->GetTransform(), other->body->body->GetTransform()))
                return true;
            Collider2D* x = mine->collider;
            Collider2D* y = other->collider;
            // The earlier-created collider comes first, giving each pair one key whichever side
            // found it.
            if (y->creationOrder() < x->creationOrder()) std::swap(x, y);
            found->push_back({x->creationOrder(), y->creationOrder(), x, y});
            return true;
        }
    } query;
    query.found = &found;
    for (auto& b : bodies) {
        if (!b->rigidbody) continue;
        for (Collider2DRecord* part : b->parts) {
            if (!part->fixture) continue;
            query.mine = part;
            world.QueryAABB(&query, part->fixture->GetAABB(0));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Found& x, const Found& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found& x, const Found& y) { return x.a == y.a && x.b == y.b; }),
                found.end());

    auto exitOf = [](const ActivePair2D& p) {
        PairEvent2D e;
        e.a = p.a;
        e.b = p.b;
        e.phase = Phase2D::Exit;
        e.first = p.first;
        e.second = p.second;
        return e;
    };
    // Merges two lists sorted by (a, b). With active (1,2), (1,5), (3,4) and found (1,5), (2,6)
    // the events are exit (1,2), stay (1,5), enter (2,6), exit (3,4). The result is sorted again,
    // which findActive's binary search depends on.
    std::vector<ActivePair2D>& now = nextActive;
    now.clear();
    size_t i = 0;
    for (const Found& f : found) {
        while (i < active.size() && (active[i].a < f.a || (active[i].a == f.a && active[i].b < f.b)))
            out.push_back(exitOf(active[i++]));
        PairEvent2D e;
        e.a = f.a;
        e.b = f.b;
        e.first = f.first;
        e.second = f.second;
        bool announced = false;
        if (i < active.size() && active[i].a == f.a && active[i].b == f.b) {
            e.phase = Phase2D::Stay;
            announced = active[i].announced;
            ++i;
        } else {
            e.phase = Phase2D::Enter;
        }
        out.push_back(std::move(e));
        now.push_back({f.a, f.b, f.first, f.second, announced});
    }
    for (; i < active.size(); ++i) out.push_back(exitOf(active[i]));
    active.swap(now);
}

ActivePair2D* Physics2DWorld::Impl::findActive(uint64_t a, uint64_t b) {
    auto it = std::lower_bound(active.begin(), active.end(), std::pair{a, b},
                               [](const ActivePair2D& p, const std::pair<uint64_t, uint64_t>& k) {
                                   return p.a != k.first ? p.a < k.first : p.b < k.second;
                               });
    return it != active.end() && it->a == a && it->b == b ? &*it : nullptr;
}

// Calls the trigger receivers on both objects, the first collider's side before the second's.
// `done` is set before any handler runs, so nested calls cannot deliver the event twice.
void Physics2DWorld::Impl::deliver(PairEvent2D& e) {
    if (e.done) return;
    e.done = true;
    if (e.phase != Phase2D::Exit) {
        // A pair that ended while earlier events ran is not begun or continued.
        ActivePair2D* p = findActive(e.a, e.b);
        if (!p) return;
        // From here on the pair has begun, so leaving it owes an exit.
        p->announced = true;
    }
    // Exits caused by a collider leaving go only to objects that are still active and not marked
    // for destruction; events found by a step skip this check.
    auto receives = [&](GameObject& go) {
        return !e.fromLeave || (go.activeInHierarchy() && !go.destroyRequested());
    };
    // The raw pointer is used only when it equals `dying`, which is still alive; otherwise a dead
    // Ref means that this side is gone.
    auto resolve = [&](const Ref<Collider2D>& ref, Collider2D* raw) {
        Collider2D* c = ref.get();
        return c ? c : (raw && raw == dying ? raw : nullptr);
    };
    auto deliverTo = [&](Ref<Collider2D>& own, Collider2D* rawOwn, Ref<Collider2D>& other,
                         Collider2D* rawOther) {
        Collider2D* s = resolve(own, rawOwn);
        if (!s || !resolve(other, rawOther) || !receives(s->gameObject())) return;
        forLiveReceivers<Trigger2DReceiver>(s->gameObject(), [&](Trigger2DReceiver& r) {
            // A handler before this one may have destroyed the other collider.
            Collider2D* o = resolve(other, rawOther);
            if (!o) return;
            switch (e.phase) {
                case Phase2D::Enter:
                    r.OnTriggerEnter2D(*o);
                    break;
                case Phase2D::Stay:
                    r.OnTriggerStay2D(*o);
                    break;
                case Phase2D::Exit:
                    r.OnTriggerExit2D(*o);
                    break;
            }
        });
    };
    if (e.toFirst) deliverTo(e.first, e.rawFirst, e.second, e.rawSecond);
    if (e.toSecond) deliverTo(e.second, e.rawSecond, e.first, e.rawFirst);
}

// Turns the announced pairs of `c` into queued exits and drops all its pairs from `active`.
// Whether its own object hears them is decided now; the other side is judged at delivery.
void Physics2DWorld::Impl::endPairsOf(Collider2D& c) {
    GameObject& go = c.gameObject();
    const bool selfReceives = go.activeInHierarchy() && !go.destroyRequested();
    for (auto& p : active) {
        if (p.first != &c && p.second != &c) continue;
        if (!p.announced) continue;  // its enter is still to come in this step: it never begins
        PairEvent2D e;
        e.a = p.a;
        e.b = p.b;
        e.phase = Phase2D::Exit;
        e.first = p.first;
        e.second = p.second;
        e.fromLeave = true;
        e.rawFirst = p.first;
        e.rawSecond = p.second;
        if (p.first == &c) e.toFirst = selfReceives;
        if (p.second == &c) e.toSecond = selfReceives;
        pendingExits.push_back(std::move(e));
    }
    std::erase_if(active, [&](const ActivePair2D& p) { return p.first == &c || p.second == &c; });
}

void Physics2DWorld::Impl::drainPendingExits() {
    // Index loop: a handler may add exits, which are delivered in turn.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        // Copied out of the list because handlers can make it grow. Entries already delivered or
        // forgotten carry `done` and are passed over by deliver().
        PairEvent2D e = std::move(pendingExits[i]);
        pendingExits[i].done = true;
        deliver(e);
    }
    pendingExits.clear();
}

// Outside a delivery the exits go out at once. The counter keeps a removal made by a handler from
// starting a second drain inside the first.
void Physics2DWorld::Impl::deliverPendingExits() {
    if (dispatching > 0) return;  // the running delivery drains them after its event
    ++dispatching;
    drainPendingExits();
    --dispatching;
}

// ---------------------------------------------------------------- the world

Physics2DWorld::Physics2DWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(*this, gravity_)) {
    engine_.setService<Physics2DWorld>(this);
    engine_.addSystem(this, frame_slots::kPointer2D);
    engine_.addSystem(this, frame_slots::kPhysics2D);
}

Physics2DWorld::~Physics2DWorld() {
    engine_.removeSystem(this);
    // Clears the service only if it is still this world, so a successor is left registered.
    if (engine_.service<Physics2DWorld>() == this) engine_.setService<Physics2DWorld>(nullptr);
}

void Physics2DWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

void Physics2DWorld::syncTransforms() {
    impl_->syncTransforms();
}

size_t Physics2DWorld::activePairCount() const {
    return impl_->active.size();
}

void Physics2DWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    // Picks up rigidbody fields that game code wrote since the last step.
    for (auto& b : m.bodies) m.applyBodySettings(*b);
    m.syncTransforms();
    m.world.Step(dt, kVelocityIterations, kPositionIterations);
    const bool wasSynced = m.syncedChanges == engine_.transformChanges();
    for (auto& b : m.bodies) {
        // Only awake dynamic bodies write to their objects.
        if (b->body->GetType() != b2_dynamicBody || !b->body->IsAwake()) continue;
        const b2Vec2 p = b->body->GetPosition();
        const float a = b->body->GetAngle();
        if (p.x == b->x && p.y == b->y && a == b->angle) continue;
        Transform& t = b->object->transform();
        // Box2D knows nothing of depth or tilt: z and the x and y angles are carried over from the
        // Transform.
        const Vec3 at = t.position();
        Vec3 euler = t.eulerAngles();
        euler.z = a * kRad2Deg;
        t.setPositionAndRotation({p.x, p.y, at.z}, Quat::euler(euler));
        b->x = p.x;
        b->y = p.y;
        b->angle = a;
        // Read back rather than computed, so that the next sync compares against the rotation the
        // Transform really returns.
        b->turn = t.rotation();
    }
    // What the world wrote itself is already in Box2D.
    if (wasSynced) m.syncedChanges = engine_.transformChanges();
    // A handler may step the world no further, so the list is this step's alone.
    std::vector<PairEvent2D>& events = m.events;
    events.clear();
    m.collect(events);
    ++m.dispatching;
    for (auto& e : events) {
        m.deliver(e);
        // Exits raised by a handler go out before the step's next event.
        m.drainPendingExits();
    }
    --m.dispatching;
    events.clear();
}

std::optional<Vec3> Physics2DWorld::screenToWorldPoint(const Vec3& screen, float depth) const {
    const Camera* cam = Camera::main(engine_);
    if (!cam) return std::nullopt;
    return cam->screenToWorldPoint({screen.x, screen.y, depth});
}

// Finds the collider nearest along the camera ray, triggers included. Each one is tested where the
// ray crosses its own z plane: from z = -10 looking along +z, colliders at z 0 and 5 give t 10 and
// 15, and the first wins. Equal t goes to the earlier-created.
Collider2D* Physics2DWorld::pick(const Vec3& screen) {
    const Camera* cam = Camera::main(engine_);
    if (!cam) return nullptr;
    syncTransforms();
    const Ray ray = cam->screenPointToRay(screen);
    // A ray parallel to the collider planes meets none of them, and the division below needs a z
    // part.
    if (std::abs(ray.direction.z) < 1e-6f) return nullptr;
    Collider2D* best = nullptr;
    float bestT = 0;
    for (auto& r : impl_->colliders) {
        if (!r->fixture) continue;
        const float z = r->collider->transform().position().z;
        const float t = (z - ray.origin.z) / ray.direction.z;
        // Written as a negation so that a NaN is skipped along with planes behind the origin.
        if (!(t >= 0)) continue;
        const Vec3 p = ray.origin + ray.direction * t;
        if (!r->fixture->TestPoint(b2Vec2(p.x, p.y))) continue;
        if (!best || t < bestT || (t == bestT && r->collider->creationOrder() < best->creationOrder())) {
            best = r->collider;
            bestT = t;
        }
    }
    return best;
}

std::vector<Collider2D*> Physics2DWorld::overlapPoint(const Vec3& point, bool hitTriggers) {
    syncTransforms();
    std::vector<Collider2D*> out;
    for (auto& r : impl_->colliders)
        if (r->fixture && (hitTriggers || !r->collider->isTrigger) &&
            r->fixture->TestPoint(b2Vec2(point.x, point.y)))
            out.push_back(r->collider);
    // Swap removal shuffles `colliders`, so creation order is restored here to keep results
    // repeatable.
    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

// The object under the pointer at press time receives the drags and the release, wherever the
// pointer goes. A press over nothing clears `pressed`, so no drag or release follows.
void Physics2DWorld::beginFrame() {
    const Input* in = engine_.service<Input>();
    if (!in) return;
    Impl& m = *impl_;
    auto send = [&](void (PointerReceiver::*hook)()) {
        // Resolved anew for each hook, since an earlier handler may have destroyed or deactivated
        // the object.
        GameObject* go = m.pressed.get();
        if (!go || !go->activeInHierarchy()) return;
        forLiveReceivers<PointerReceiver>(*go, [&](PointerReceiver& r) { (r.*hook)(); });
    };
    if (in->getMouseButtonDown(0)) {
        Collider2D* hit = pick(in->mousePosition());
        m.pressed = hit ? Ref<GameObject>(hit->gameObject()) : Ref<GameObject>();
        send(&PointerReceiver::OnMouseDown);
    } else if (m.pressed && in->getMouseButton(0)) {
        send(&PointerReceiver::OnMouseDrag);
    }
    // Not an else branch: a press and release within one frame sends down and up in the same call.
    if (m.pressed && !in->getMouseButton(0)) {
        send(&PointerReceiver::OnMouseUp);
        m.pressed.reset();
    }
}

}  // namespace pb
