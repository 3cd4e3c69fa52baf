#pragma once
// The one way from a worker thread onto the main thread: a worker posts a call, and the engine
// runs every posted call at one point of the frame, right after the input step. A call posted
// while the queue is being run waits for the next frame, so a frame's drain always ends.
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

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> calls_;
    std::vector<std::function<void()>> running_;
};

}  // namespace pb
