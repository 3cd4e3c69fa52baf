#pragma once
// A small world for tests: fixed frame step, seeded random, a temporary data directory and the
// log kept quiet but readable. The program's shared statics are as at start while it lives, and
// put back when it goes, so no test sees what another left behind.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"

namespace pb::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class TestWorld {
  public:
    static constexpr float kFrame = 1.f / 60.f;
    explicit TestWorld(uint64_t seed = 7) : engine(seed) {
        resetSharedStatics();
        engine.log().setEcho(false);
    }
    ~TestWorld() { resetSharedStatics(); }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Runs `n` frames of the frame step.
    // Frames, a millisecond apart in real time, until `done` holds or twenty seconds have passed:
    // for answers that worker threads hand to the main thread. Gives whether `done` holds.
    template <class F>
    bool framesUntil(F done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(step);
    }
    void seconds(double s) { engine.run(s, step); }

    template <class... C>
    GameObject& make(const std::string& name, Transform* parent = nullptr) {
        GameObject& go = engine.createObject(name, parent);
        (go.addComponent<C>(), ...);
        return go;
    }

    Log& log() { return engine.log(); }

    float step = kFrame;  // as the game passes it, in single precision
    TempDir dataDir;
    Engine engine;
};

// Appends "<name>.<hook>" to a shared journal for whole-order comparisons.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

}  // namespace pb::test
