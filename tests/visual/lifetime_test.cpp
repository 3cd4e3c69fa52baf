/*
 * Checks how long objects and singletons live: removal after a delay, survival of a scene unload,
 * and which instance a singleton type keeps. Ref handles show whether an object still exists,
 * since they test false once it is destroyed. The singleton tests compare Instance, which finds or
 * makes one in a given world, with storedInstance, which only reports the one held. Destroys asked
 * for through the engine are followed by a frame before the result is checked.
 */
#include <gtest/gtest.h>

#include "platform/core/type_builder.h"
#include "test_world.h"
#include "visual/dont_destroy_onload_c.h"
#include "visual/self_destruct.h"
#include "visual/vexa_singleton.h"
#include "visual/vexa_singleton_persistent.h"

namespace pb::game {
namespace {

using test::TestWorld;

TEST(SelfDestruct, RemovesItsObjectAfterItsDelayAndNeverAtZero) {
    struct Case {
        float delay;
        // A tenth of a second on either side of the delay, six frames at 60 a second, leaves room
        // for frame rounding.
        float stillThereAt, goneAt;  // seconds; goneAt 0: never gone
    } cases[] = {{4, 3.9f, 4.1f}, {1.5f, 1.4f, 1.6f}, {0, 100, 0}};
    for (auto& c : cases) {
        TestWorld w;
        auto& go = w.make<SelfDestruct>("smoke");
        go.getComponent<SelfDestruct>()->selfdestruct_in = c.delay;
        Ref<GameObject> ref = &go;
        w.seconds(c.stillThereAt);
        EXPECT_TRUE(ref) << c.delay;
        if (c.goneAt > 0) {
            // Runs only the remaining time: for a delay of 4, 0.2 s more after the first 3.9.
            w.seconds(c.goneAt - c.stillThereAt);
            EXPECT_FALSE(ref) << c.delay;
        }
    }
}

TEST(DontDestroyOnloadC, KeepsItsObjectThroughASceneUnload) {
    TestWorld w;
    auto& parent = w.make("Level");
    // Placed below an object that the unload destroys, so surviving also means getting free of its
    // parent. No frame runs before the unload, so the component cannot wait for one.
    auto& kept = w.engine.createObject("Music", &parent.transform());
    kept.addComponent<DontDestroyOnloadC>();
    Ref<GameObject> keptRef = &kept, parentRef = &parent;
    w.engine.unloadScene(w.engine.activeSceneId());
    EXPECT_FALSE(parentRef);
    ASSERT_TRUE(keptRef);
    EXPECT_EQ(kept.sceneId(), Engine::kPersistentScene);
}

struct Manager : VexaSingleton<Manager> {};

struct Keeper : VexaSingletonPersistent<Keeper> {
    int starts = 0, updates = 0;
    int* runs = nullptr;  // counts past the component's own life
    void Start() override {
        ++starts;
        if (runs) ++*runs;
    }
    void Update() override {
        ++updates;
        if (runs) ++*runs;
    }
};

// Runs during static initialisation, before any test. The registered name also shows up in the
// name of a singleton's hidden object, as checked below.
[[maybe_unused]] const bool registered =
    registerComponent<Manager>("SingletonProbe") && registerComponent<Keeper>("PersistentSingletonProbe");

TEST(VexaSingleton, TakesOneFromTheWorldOrMakesAHiddenOne) {
    {
        TestWorld w;
        auto& placed = w.make<Manager>("GameManager");
        EXPECT_EQ(&Manager::Instance(w.engine), placed.getComponent<Manager>());
        // Clears the way for the second half: with no Manager left in the world, the next Instance
        // call has to make one.
        w.engine.destroy(placed);
        w.frames(1);
        EXPECT_EQ(Manager::storedInstance(), nullptr);

        Manager& made = Manager::Instance(w.engine);
        // Asking again must return the same object and not make another, which the count of 1
        // below confirms.
        EXPECT_EQ(&Manager::Instance(w.engine), &made);
        EXPECT_EQ(made.gameObject().name(), "(singleton) SingletonProbe");
        EXPECT_EQ(made.gameObject().sceneId(), Engine::kPersistentScene);
        EXPECT_EQ(w.engine.findObjectsOfType<Manager>().size(), 1u);
    }
    // The world that held it is gone, and so is the stored instance.
    EXPECT_EQ(Manager::storedInstance(), nullptr);
}

TEST(VexaSingletonPersistent, SecondInstanceInALaterSceneDestroysItselfAndLeavesTheFirst) {
    TestWorld w;
    auto& first = w.make<Keeper>("Keeper");
    // Gives the first keeper its one Start and its first Update before the scene changes.
    w.frames(1);
    Keeper* kept = first.getComponent<Keeper>();
    ASSERT_EQ(Keeper::storedInstance(), kept);

    w.engine.unloadScene(w.engine.activeSceneId());
    w.engine.beginScene();
    // Made between frames, where a scene load makes its objects: after that frame's destroys.
    Ref<GameObject> second = &w.make<Keeper>("Keeper");
    int duplicateRuns = 0;
    // The counter belongs to the test, so it can still be read after the second keeper is gone. It
    // is hooked up before any frame runs.
    second->getComponent<Keeper>()->runs = &duplicateRuns;
    w.frames(2);
    // Zero means the duplicate was removed before either its Start or its Update could run.
    EXPECT_EQ(duplicateRuns, 0);
    EXPECT_FALSE(second);
    EXPECT_EQ(Keeper::storedInstance(), kept);
    EXPECT_EQ(&Keeper::Instance(w.engine), kept);
    EXPECT_EQ(kept->starts, 1);
    // One update before the scene change and two after it; starts stays at 1 because the kept
    // object is not started again.
    EXPECT_EQ(kept->updates, 3);
}

}  // namespace
}  // namespace pb::game
