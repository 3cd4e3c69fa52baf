#pragma once
// The one way from a worker thread onto the main thread: a worker posts a call, and the engine
// runs every posted call at one point of the frame, right after the input step. A call posted
// while the queue is being run waits for the next frame, so a frame's drain always ends.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace pb {

class MainThreadQueue {
  public:
    // Any thread.
    void post(std::function<void()> call);
    // Main thread: runs what was posted so far, in posting order.
    void drain();
    size_t pending() const;
    // Results promised to the main thread (completions made and neither completed nor dropped),
    // so a run that must not outpace its workers (a screenshot) can wait for them.
    void expectResult() { ++awaited_; }
    void resultDone() { --awaited_; }
    long awaited() const { return awaited_.load(); }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> calls_;
    std::vector<std::function<void()>> running_;
    std::atomic<long> awaited_{0};
};

}  // namespace pb
