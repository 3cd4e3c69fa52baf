// Physics costs: one fixed step of a busy world (2,000 static colliders, 500 dynamic bodies,
// 200 character controllers each moving every step), and our raycast and sphere overlap next to
// the same query made on Bullet directly, on the same Bullet world, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace {

using namespace pb;

// Serves both as the engine's fixed delta and as the time passed to each frame, so that a frame
// brings in one fixed step's worth of time. Changing only one of the two uses would break the
// per-step figures.
constexpr float kStep = 0.02f;
constexpr float kHalf = 120.f;  // the world spans -kHalf..kHalf in x and z

// Walks like the player motor, turning now and then, and keeps inside the world.
struct Strider : Component {
    // Kept horizontal and of unit length, since the speed below is a plain multiple of it.
    Vec3 heading{1, 0, 0};
    float fall = 0;
    int turnIn = 0;
    void FixedUpdate() override {
        auto* cc = gameObject().getComponent<CharacterController>();
        // The counter starts at 0, so the first step already picks a random heading.
        if (--turnIn <= 0) {
            float a = engine().random().range(0.f, 2 * kPi);
            heading = {std::cos(a), 0, std::sin(a)};
            turnIn = engine().random().range(20, 120);
        }
        const Vec3 p = transform().position();
        // Within 10 units of an edge the heading is replaced by one towards the centre: at x =
        // 112, z = 30 it becomes (-112, 0, -30) normalized. One coordinate is above 110 here, so
        // the vector is never zero.
        if (std::abs(p.x) > kHalf - 10 || std::abs(p.z) > kHalf - 10)
            heading = Vec3{-p.x, 0, -p.z}.normalized();
        // 6 units a second, or 0.12 a step.
        Vec3 motion = heading * (6 * kStep);
        if (cc->isGrounded()) {
            fall = 0;
            // motion.y is still 0 here, so length() is the horizontal distance. Pushing down at
            // least that far keeps the walker on slopes of up to 45 degrees instead of leaving the
            // ground at each step downhill.
            motion.y = -std::max(cc->stepOffset, motion.length());
        } else {
            // Each airborne step adds 0.2 to the fall speed, which reaches its limit of 20 after
            // 100 steps; from then on a step drops 0.4.
            fall = std::max(fall - 10 * kStep, -20.f);
            motion.y = fall * kStep;
        }
        cc->Move(motion);
    }
};

// The engine is declared before the physics world built on it, so it is constructed first and
// destroyed last.
struct BusyWorld {
    Engine engine{3};
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(engine);
    Terrain* terrain = nullptr;

    BusyWorld() {
        engine.log().setEcho(false);
        engine.time().fixedDeltaTime = kStep;
        // One generator feeds the whole layout and later the walkers and queries, so an added or
        // reordered draw shifts everything drawn after it.
        Random& r = engine.random();
        auto& land = engine.createObject("land");
        land.transform().setPosition({-kHalf, 0, -kHalf});
        terrain = &land.addComponent<Terrain>();
        terrain->size = {2 * kHalf, 6, 2 * kHalf};
        std::vector<float> h;
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                h.push_back(0.5f + 0.3f * std::sin(static_cast<float>(x) * 0.15f) *
                                       std::cos(static_cast<float>(z) * 0.11f));
        terrain->setHeights(129, h);
        land.addComponent<TerrainCollider>();
        // Reads the terrain's height, so it can be used only once the heights are set.
        auto ground = [&](float x, float z) { return terrain->worldHeight({x, 0, z}); };
        for (int i = 0; i < 2000; ++i) {
            const float x = r.range(-kHalf, kHalf), z = r.range(-kHalf, kHalf);
            const Vec3 size{r.range(0.5f, 3.f), r.range(0.5f, 3.f), r.range(0.5f, 3.f)};
            auto& go = engine.createObject("static");
            // The centre is raised by 0.3 of the height, not half, which sinks the box a little:
            // one of height 2 centred there reaches 0.4 below the ground point.
            go.transform().setPosition({x, ground(x, z) + size.y * 0.3f, z});
            go.transform().setEulerAngles({0, r.range(0.f, 90.f), 0});
            go.addComponent<BoxCollider>().size = size;
        }
        for (int i = 0; i < 500; ++i) {
            const float x = r.range(-kHalf, kHalf), z = r.range(-kHalf, kHalf);
            auto& go = engine.createObject("dynamic");
            go.transform().setPosition({x, ground(x, z) + r.range(4.f, 12.f), z});
            // Odd indices get spheres and even ones boxes, 250 of each.
            if (i % 2)
                go.addComponent<SphereCollider>().radius = r.range(0.3f, 0.8f);
            else
                go.addComponent<BoxCollider>().size = {r.range(0.4f, 1.2f), r.range(0.4f, 1.2f),
                                                       r.range(0.4f, 1.2f)};
            go.addComponent<Rigidbody>();
        }
        for (int i = 0; i < 200; ++i) {
            // Starts outside the 10-unit edge band, so no walker begins by being turned back.
            const float x = r.range(-kHalf + 10, kHalf - 10), z = r.range(-kHalf + 10, kHalf - 10);
            auto& go = engine.createObject("walker");
            go.transform().setPosition({x, ground(x, z) + 1.2f, z});
            // Strider uses the controller without a null check, so both must be on the same
            // object.
            go.addComponent<CharacterController>();
            go.addComponent<Strider>();
        }
    }
    void step() { engine.frame(kStep); }
};

template <class F>
double secondsOf(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FixedStepBusyWorld(benchmark::State& state) {
    BusyWorld w;
    for (int i = 0; i < 50; ++i) w.step();  // the bodies are still falling and tumbling after this
    double total = 0;
    for (auto _ : state) total += secondsOf([&] { w.step(); });
    state.counters["ms_per_step"] = total / static_cast<double>(state.iterations()) * 1e3;
}
// The count is fixed because the world changes as it runs: each run times the same 300 steps, 6
// simulated seconds.
BENCHMARK(BM_FixedStepBusyWorld)->Unit(benchmark::kMillisecond)->Iterations(300);

struct Query {
    Vec3 origin, direction;
};

std::vector<Query> queries(Random& r, int n) {
    std::vector<Query> out;
    for (int i = 0; i < n; ++i) {
        // The horizontal part has length 1 before normalizing, so the vector is never zero; b
        // tilts the ray from about 31 degrees down to 11 up.
        float a = r.range(0.f, 2 * kPi), b = r.range(-0.6f, 0.2f);
        out.push_back({{r.range(-kHalf, kHalf), r.range(2.f, 8.f), r.range(-kHalf, kHalf)},
                       Vec3{std::cos(a), b, std::sin(a)}.normalized()});
    }
    return out;
}

// Alternates batches of ours and Bullet's so both see the same caches and machine state.
void BM_RaycastOursOverBullet(benchmark::State& state) {
    BusyWorld w;
    for (int i = 0; i < 50; ++i) w.step();
    auto qs = queries(w.engine.random(), 512);
    // No step is taken after this point, so both sides query an unchanging world.
    btCollisionWorld& bullet = *w.physics->impl().world;
    double ours = 0, theirs = 0;
    int hitsOurs = 0, hitsTheirs = 0;
    for (auto _ : state) {
        ours += secondsOf([&] {
            for (auto& q : qs) hitsOurs += w.physics->raycast(q.origin, q.direction, 50.f).has_value();
        });
        theirs += secondsOf([&] {
            for (auto& q : qs) {
                // The end point is 50 units along the unit direction, the same reach as our call.
                // The conversions are timed as part of Bullet's side.
                btVector3 from = toBt(q.origin), to = toBt(q.origin + q.direction * 50.f);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                bullet.rayTest(from, to, cb);
                hitsTheirs += cb.hasHit();
            }
        });
    }
    const double n = static_cast<double>(state.iterations() * qs.size());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bullet_us"] = theirs / n * 1e6;
    state.counters["ratio"] = ours / theirs;
    // 1 when the hit totals of the whole run agree; rays are not compared one by one.
    state.counters["same_hits"] = hitsOurs == hitsTheirs;
}
BENCHMARK(BM_RaycastOursOverBullet)->Unit(benchmark::kMillisecond)->Iterations(200);

// Bullet's own sphere overlap: a sphere object tested against the world, collecting each
// object it touches.
struct BulletOverlap final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports near pairs with a positive gap; these are not overlaps.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can be on either side of the pair, so the other side is the object found.
        found.push_back(w0->getCollisionObject() == query ? w1->getCollisionObject()
                                                          : w0->getCollisionObject());
        return 0;
    }
};

void BM_OverlapSphereOursOverBullet(benchmark::State& state) {
    BusyWorld w;
    for (int i = 0; i < 50; ++i) w.step();
    auto qs = queries(w.engine.random(), 512);
    btCollisionWorld& bullet = *w.physics->impl().world;
    // The probe keeps only a pointer to this shape, so the shape is declared first and outlives
    // it. Its radius must match the one passed to overlapSphere.
    btSphereShape sphere(3.f);
    // Never added to the world, so our query cannot find it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    double ours = 0, theirs = 0;
    size_t foundOurs = 0, foundTheirs = 0;
    for (auto _ : state) {
        ours += secondsOf([&] {
            for (auto& q : qs) foundOurs += w.physics->overlapSphere(q.origin, 3.f).size();
        });
        theirs += secondsOf([&] {
            for (auto& q : qs) {
                probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(q.origin)));
                BulletOverlap cb;
                cb.query = &probe;
                bullet.contactTest(&probe, cb);
                // unique drops only adjacent repeats, hence the sort: A, B, A becomes A, A, B and
                // counts as 2.
                std::sort(cb.found.begin(), cb.found.end());
                foundTheirs +=
                    static_cast<size_t>(std::unique(cb.found.begin(), cb.found.end()) - cb.found.begin());
            }
        });
    }
    const double n = static_cast<double>(state.iterations() * qs.size());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bullet_us"] = theirs / n * 1e6;
    state.counters["ratio"] = ours / theirs;
    state.counters["same_found"] = foundOurs == foundTheirs;
}
// An iteration's reported time covers both batches, 1,024 queries; the cost of one query is in the
// counters.
BENCHMARK(BM_OverlapSphereOursOverBullet)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
