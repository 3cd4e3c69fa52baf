// The care screen's frame: every item dragged at once (each moved by its own drag code towards a
// pointer circling the screen), the 2D world's fixed step with its trigger checks against the
// pup's two drop zones, and the rest of the engine's frame, next to a raw Box2D world of the
// same bodies doing the same work by hand: the same poses set, one step, and the same overlap
// queries, timed in alternation in the same run.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "game/mechanics/drag_drop_script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace {

using namespace pb;

constexpr float kStep = 0.02f;  // one fixed step a frame
constexpr int kPixels = 1000;

Vec3 pointerAt(int frame) {
    const float a = static_cast<float>(frame) * 0.05f;
    return {500 + 150 * std::cos(a), 500 + 150 * std::sin(a), 0};
}

// Drags every item, as a finger on each would, from Update.
struct DragAll : Component {
    std::vector<game::DragDropScript*> items;
    void Update() override {
        for (auto* d : items) d->OnMouseDrag();
    }
};

struct CareFrame {
    Engine engine{5};
    ScriptedInputSource source;
    std::unique_ptr<Input> input = std::make_unique<Input>(engine, &source);
    std::unique_ptr<Physics2DWorld> physics = std::make_unique<Physics2DWorld>(engine);
    std::vector<game::DragDropScript*> items;
    int frame = 0;

    explicit CareFrame(int n) {
        engine.log().setEcho(false);
        GameObject& cam = engine.createObject("CareCam");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        auto& c = cam.addComponent<Camera>();
        c.pixelWidth = c.pixelHeight = kPixels;
        for (const char* zone : {"ForFood", "ForToys"}) {
            GameObject& z = engine.createObject(zone);
            z.setTag(zone);
            z.transform().setPosition({0, zone[3] == 'F' ? 2.f : 0.f, 0});
            auto& box = z.addComponent<BoxCollider2D>();
            box.size = {3, 2, 0};
            box.setTrigger(true);
        }
        auto& driver = engine.createObject("Driver").addComponent<DragAll>();
        for (int i = 0; i < n; ++i) {
            GameObject& go = engine.createObject("Item");
            go.transform().setPosition({-4.f + 8.f * static_cast<float>(i) / static_cast<float>(n), -3, 0});
            go.addComponent<SpriteRenderer>().size = {0.8f, 0.8f, 0};
            auto& d = go.addComponent<game::DragDropScript>();
            d.item = i % 2 ? game::Item_Type::Toy : game::Item_Type::Bones;
            d.Draggable = true;
            items.push_back(&d);
        }
        driver.items = items;
        engine.frame(kStep);  // Start: bodies and boxes added
    }
    void run() {
        source.movePointer(pointerAt(++frame));
        engine.frame(kStep);
    }
};

// The same bodies on Box2D alone: kinematic boxes moved to where the drag puts them, static
// sensors for the zones, one step, then each box's overlaps found the way the 2D world finds them.
struct RawFrame {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> items;
    std::vector<b2Vec2> at;
    Camera* cam = nullptr;
    Engine camEngine{1};
    int frame = 0;
    int touching = 0;

    explicit RawFrame(int n) {
        GameObject& go = camEngine.createObject("Cam");
        go.transform().setPosition({0, 0, -10});
        cam = &go.addComponent<Camera>();
        cam->pixelWidth = cam->pixelHeight = kPixels;
        for (float y : {2.f, 0.f}) {
            b2BodyDef def;
            def.position.Set(0, y);
            b2Body* zone = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(1.5f, 1);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = true;
            zone->CreateFixture(&fd);
        }
        for (int i = 0; i < n; ++i) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.fixedRotation = true;
            def.gravityScale = 0;
            def.position.Set(-4.f + 8.f * static_cast<float>(i) / static_cast<float>(n), -3);
            b2Body* b = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(0.4f, 0.4f);
            b2FixtureDef fd;
            fd.shape = &shape;
            b->CreateFixture(&fd);
            items.push_back(b);
            at.push_back(def.position);
        }
    }
    void run() {
        const Vec3 screen = pointerAt(++frame);
        const Vec3 p = cam->screenToWorldPoint({screen.x, screen.y, 10});
        for (size_t i = 0; i < items.size(); ++i) {
            at[i].x += (p.x - at[i].x) * 0.8f;
            at[i].y += (p.y - at[i].y) * 0.8f;
            items[i]->SetTransform(at[i], 0);
        }
        world.Step(kStep, 8, 3);
        struct Query final : b2QueryCallback {
            b2Fixture* mine = nullptr;
            int* touching = nullptr;
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetBody() == mine->GetBody() || !f->IsSensor()) return true;
                if (b2TestOverlap(mine->GetShape(), 0, f->GetShape(), 0, mine->GetBody()->GetTransform(),
                                  f->GetBody()->GetTransform()))
                    ++*touching;
                return true;
            }
        } q;
        q.touching = &touching;
        for (b2Body* b : items) {
            q.mine = b->GetFixtureList();
            world.QueryAABB(&q, q.mine->GetAABB(0));
        }
    }
};

void BM_CareFrameOverRawBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CareFrame care(n);
    RawFrame raw(n);
    constexpr int kBlock = 200;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto t0 = bench::Clock::now();
        for (int i = 0; i < kBlock; ++i) care.run();
        ours.push_back(bench::nsSince(t0) / kBlock);
        t0 = bench::Clock::now();
        for (int i = 0; i < kBlock; ++i) raw.run();
        theirs.push_back(bench::nsSince(t0) / kBlock);
    }
    const double o = bench::median(ours), r = bench::median(theirs);
    state.counters["items"] = n;
    state.counters["care_frame_us"] = o / 1e3;
    state.counters["raw_box2d_us"] = r / 1e3;
    state.counters["ratio"] = o / r;
    state.counters["pairs_now"] = static_cast<double>(care.physics->activePairCount());
    benchmark::DoNotOptimize(raw.touching);
}
BENCHMARK(BM_CareFrameOverRawBox2D)->Arg(3)->Arg(32)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
