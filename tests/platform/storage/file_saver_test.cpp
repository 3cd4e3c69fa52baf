#include "platform/storage/file_saver.h"

#include <signal.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "platform/core/engine.h"
#include "platform/formats/level_data_format.h"
#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using FileSaverTest = StorageTest;

// Holds the worker before each write until the test lets it go, and lists what it wrote.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<std::string> written;  // file names, in the worker's order

    FileSaver::BeforeWrite hook() {
        return [this](const std::filesystem::path& file) {
            std::unique_lock lock(mutex);
            written.push_back(file.filename().string());
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
        };
    }
    void waitForWrites(size_t n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return written.size() >= n; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST_F(FileSaverTest, FramesGoOnWhileTheDiskIsBusy) {
    Engine engine;
    engine.log().setEcho(false);
    Gate gate;
    FileSaver saver(engine, gate.hook());
    const auto file = dir() / "Village.dat";
    auto done = saver.save(file, "new");
    gate.waitForWrites(1);
    // The worker is inside the save for as long as the test likes: frames still run.
    for (int i = 0; i < 30; ++i) engine.frame(1.f / 60.f);
    EXPECT_FALSE(done.ready());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(saver.pending(file), "new") << "a reader sees the save on its way";
    gate.release();
    saver.flush();
    EXPECT_FALSE(done.ready()) << "the outcome arrives in a frame, not on the worker";
    engine.frame(1.f / 60.f);
    ASSERT_TRUE(done.ready());
    EXPECT_EQ(done.value(), "");
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(saver.pending(file), std::nullopt);
    EXPECT_EQ(namesInDir(), std::vector<std::string>{"Village.dat"}) << "no temporary file is left";
}

TEST_F(FileSaverTest, SavesAskedForDuringAWriteEndWithTheLastState) {
    Engine engine;
    engine.log().setEcho(false);
    Gate gate;
    FileSaver saver(engine, gate.hook());
    const auto village = dir() / "Village.dat", city = dir() / "City.dat";
    auto first = saver.save(village, "1");
    gate.waitForWrites(1);
    // While "1" is being written: two more states of the village (the second replaces the first
    // in the queue) and one of the city.
    auto second = saver.save(village, "2");
    auto cityDone = saver.save(city, "c");
    auto third = saver.save(village, "3");
    EXPECT_EQ(saver.pending(village), "3");
    gate.release();
    saver.flush();
    engine.frame(1.f / 60.f);
    EXPECT_EQ(readFile(village), "3");
    EXPECT_EQ(readFile(city), "c");
    EXPECT_EQ(gate.written, (std::vector<std::string>{"Village.dat", "Village.dat", "City.dat"}));
    for (auto* d : {&first, &second, &third, &cityDone}) {
        ASSERT_TRUE(d->ready());
        EXPECT_EQ(d->value(), "");
    }
}

TEST_F(FileSaverTest, AFailedSaveWarnsNamingTheFileAndKeepsTheNewestState) {
    Engine engine;
    engine.log().setEcho(false);
    const auto file = dir() / "gone" / "City.dat";
    {
        FileSaver saver(engine);
        auto done = saver.save(file, "progress");
        saver.flush();
        engine.frame(1.f / 60.f);
        ASSERT_TRUE(done.ready());
        EXPECT_NE(done.value().find(file.string()), std::string::npos) << done.value();
        EXPECT_TRUE(engine.log().contains("could not write " + file.string()));
        EXPECT_EQ(saver.pending(file), "progress") << "the old file is not what the game has";
        // The next save tries again and clears it.
        std::filesystem::create_directory(dir() / "gone");
        saver.save(file, "again");
    }
    EXPECT_EQ(readFile(file), "again") << "the saver's end writes what was asked for";
}

// A child saves level-progress records one after another, each acknowledged once its outcome is
// back on the main thread, and is killed at a random moment: the file is always a whole record,
// never older than the last acknowledged one.
TEST_F(FileSaverTest, KilledMidSaveLeavesAWholeFileNoOlderThanAcknowledged) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    const auto file = dir() / "Village.dat";
    int lastAcknowledged = -1;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = startChild([&]() -> int {
            close(fds[0]);
            Engine engine;
            engine.log().setEcho(false);
            FileSaver saver(engine);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int i = lastAcknowledged + 1; std::chrono::steady_clock::now() < end; ++i) {
                LevelDataRecord r;
                r.highScore = i;
                r.Stars = std::vector<int32_t>(static_cast<size_t>(50 + i % 50), 3);
                auto done = saver.save(file, encodeLevelData(r));
                while (!done.ready()) engine.frame(1.f / 60.f);
                if (!done.value().empty() || write(fds[1], &i, sizeof i) != sizeof i) return 3;
            }
            return 0;
        });
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        waitChild(child);
        int acknowledged = 0;
        while (read(fds[0], &acknowledged, sizeof acknowledged) == sizeof acknowledged)
            lastAcknowledged = acknowledged;
        close(fds[0]);
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(lastAcknowledged, -1) << "round " << round;
            continue;
        }
        std::string why;
        auto r = decodeLevelData(readFile(file), &why);
        ASSERT_TRUE(r) << "round " << round << ": " << why;
        EXPECT_GE(r->highScore, lastAcknowledged) << "round " << round;
        lastAcknowledged = std::max(lastAcknowledged, r->highScore);
    }
    EXPECT_GT(lastAcknowledged, 0) << "the children saved nothing: the test shows nothing";
}

}  // namespace
}  // namespace pb::test
