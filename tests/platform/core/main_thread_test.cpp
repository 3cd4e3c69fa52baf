/*
 * Checks the places where other threads meet the engine, and the order in which systems run within
 * a frame. Workers post calls, complete awaited values and write log lines, and the tests run
 * frames on the main thread to see when and where these arrive. Workers are joined before the
 * frame that is checked, so results do not depend on thread timing. Systems are joined to phase
 * slots, and local ones are removed before they go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/completion.h"
#include "platform/core/pool_allocator.h"
#include "test_world.h"

namespace pb {
namespace {

using test::Journal;
using test::TestWorld;

// Writes one line for each phase it is called in, so the journal shows both the order and which
// phases the system joined.
struct JournalSystem : FrameSystem {
    Journal* journal = nullptr;
    std::string name;
    void beginFrame() override { journal->add(name + ".input"); }
    void physicsStep(float) override { journal->add(name + ".physics"); }
    void endOfFrame() override { journal->add(name + ".end"); }
};

// The hooks below use it without a null check, so it must be set before a StartProbe runs.
Journal* gJournal = nullptr;
struct StartProbe : Component {
    void Start() override { gJournal->add("Start"); }
    void FixedUpdate() override { gJournal->add("FixedUpdate"); }
};

TEST(MainThreadQueue, WorkerCallsRunOnTheMainThreadRightAfterInput) {
    TestWorld world;
    Journal journal;
    gJournal = &journal;
    world.engine.time().fixedDeltaTime = TestWorld::kFrame;
    JournalSystem input;
    input.journal = &journal;
    input.name = "input";
    world.engine.addSystem(&input, frame_slots::kInput);
    world.make<StartProbe>("probe");

    // Filled on the main thread if the queue works as it should; the ids are compared with the
    // test's own thread below.
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            world.engine.postToMainThread([&, i] {
                journal.add("posted " + std::to_string(i));
                ranOn.push_back(std::this_thread::get_id());
                // Posted while the queue runs: the next frame's, so a drain always ends.
                if (i == 2) world.engine.postToMainThread([&] { journal.add("posted later"); });
            });
    });
    worker.join();
    EXPECT_TRUE(journal.lines.empty()) << "nothing runs before the frame's queue step";
    world.frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"input.input", "posted 0", "posted 1", "posted 2",
                                                       "Start", "FixedUpdate"}));
    // The calls were posted by the worker but must have run here.
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    journal.lines.clear();
    world.frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"input.input", "posted later", "FixedUpdate"}));
    // The journal and the input system are local and are destroyed before the world, so both are
    // detached first.
    gJournal = nullptr;
    world.engine.removeSystem(&input);
}

struct Waiter : Component {
    Completion<std::string>* reply = nullptr;
    std::string got;
    uint64_t resumedFrame = 0;
    // Suspends at co_await until the value is there, then notes the frame it resumed in. The reply
    // pointer must be set before the sequence starts.
    Sequence Fetch() {
        got = co_await *reply;
        resumedFrame = engine().time().frameCount;
    }
};

TEST(Completion, SequenceResumesWithTheValueAWorkerCompleted) {
    for (float dt : {0.02f, 1.f / 60.f}) {
        SCOPED_TRACE(dt);
        TestWorld world;
        Completion<std::string> reply = world.engine.completion<std::string>();
        auto& waiter = world.make<Waiter>("w").addComponent<Waiter>();
        waiter.reply = &reply;
        waiter.startSequence(waiter.Fetch());
        // Several frames pass with no value, so the sequence must stay suspended rather than
        // resume with an empty text.
        for (int i = 0; i < 5; ++i) world.engine.frame(dt);
        EXPECT_TRUE(waiter.got.empty()) << "still waiting for the outside";

        // Starts as true, so only a real refusal of the second call can make it false.
        std::atomic<bool> second{true};
        std::thread worker([&] {
            reply.complete("200 OK");
            second = reply.complete("again");
        });
        worker.join();
        EXPECT_FALSE(second) << "only the first completion counts";
        EXPECT_FALSE(reply.ready()) << "the value reaches the main thread in the queue step";
        // The number of the frame about to run, read before it starts.
        const uint64_t handedIn = world.engine.time().frameCount + 1;
        world.engine.frame(dt);
        EXPECT_TRUE(reply.ready());
        EXPECT_EQ(waiter.got, "200 OK");
        EXPECT_EQ(waiter.resumedFrame, handedIn) << "resumed in the frame that handed the value over";

        // Awaiting a completion that is already there does not suspend.
        waiter.got.clear();
        waiter.startSequence(waiter.Fetch());
        EXPECT_EQ(waiter.got, "200 OK");
    }
}

TEST(Completion, CompletingAfterTheWorldIsGoneDoesNothing) {
    // Held by pointer so that the world can be destroyed while the completion lives on.
    auto world = std::make_unique<TestWorld>();
    Completion<int> late = world->engine.completion<int>();
    world.reset();
    // The call must return false and not reach for the engine that is gone.
    std::thread worker([&] { EXPECT_FALSE(late.complete(1)); });
    worker.join();
    EXPECT_FALSE(late.ready());
}

TEST(Log, TakesLinesFromAnyThreadAndHandsThemOverOnTheMainThread) {
    TestWorld world;
    std::vector<std::thread::id> listenerThreads;
    // Records the thread of each call: lines may come from workers, but the listener must hear
    // them on the main thread.
    world.log().setListener([&](const LogEntry&) { listenerThreads.push_back(std::this_thread::get_id()); });
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                world.log().info("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    // Written while the workers may still be running, so the main thread's own lines mix with
    // theirs.
    world.log().info("main line");
    for (auto& w : workers) w.join();
    world.frames(1);
    size_t workerLines = 0;
    // rfind with position 0 tests for a prefix, and each match adds 1. With 4 threads of 200
    // lines, 800 must arrive and none may be lost.
    for (auto& e : world.log().entries()) workerLines += e.text.rfind("worker ", 0) == 0;
    EXPECT_EQ(workerLines, static_cast<size_t>(kThreads * kLines));
    EXPECT_TRUE(world.log().contains("worker 3 line 199"));
    EXPECT_TRUE(world.log().contains("main line"));
    for (auto id : listenerThreads) EXPECT_EQ(id, std::this_thread::get_id());
    // The listener refers to a local vector that is destroyed before the world, so it is taken off
    // first.
    world.log().setListener({});
}

TEST(FrameSlots, ServicesRunInTheirDeclaredOrderNotTheirConstructionOrder) {
    TestWorld world;
    Journal journal;
    JournalSystem late, early;
    late.journal = early.journal = &journal;
    late.name = "late";
    early.name = "early";
    world.engine.time().fixedDeltaTime = TestWorld::kFrame;
    // Added first but with the higher number, so running after "early" shows that the slot
    // decides.
    world.engine.addSystem(&late, {FramePhase::EndOfFrame, 10});
    world.engine.addSystem(&early, {FramePhase::EndOfFrame, 5});
    // The same system may join a second phase, and then gets the hook of each.
    world.engine.addSystem(&late, {FramePhase::FixedStep, 1});
    world.frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late.physics", "early.end", "late.end"}))
        << "a service runs only in the phases it joined";
    struct Intruder : FrameSystem {
    } intruder;
    // The slot with number 5 is already taken in this phase. Two systems in one slot would have no
    // defined order, so the second is refused.
    EXPECT_THROW(world.engine.addSystem(&intruder, {FramePhase::EndOfFrame, 5}), std::logic_error);
    // One call takes the system out of both phases it joined, so neither its physics nor its end
    // line appears again.
    world.engine.removeSystem(&late);
    journal.lines.clear();
    world.frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"early.end"}));
    world.engine.removeSystem(&early);
}

TEST(PoolDeathTest, PoolsRefuseAnotherThread) {
    // This style runs the test program anew for the death check instead of only forking, which
    // suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([] { poolRelease(poolAllocate(48), 48); });
            worker.join();
        },
        "pool used from a thread other than the main thread");
}

}  // namespace
}  // namespace pb
