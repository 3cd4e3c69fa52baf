/*
 * Collects calls under a lock and runs them later as one batch on the main thread.
 */
#include "platform/core/main_thread_queue.h"

#include "platform/core/main_thread.h"

namespace pb {

void MainThreadQueue::post(std::function<void()> call) {
    if (!call) return;
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void MainThreadQueue::drain() {
    requireMainThread("the main-thread queue's drain");
    {
        std::lock_guard lock(mutex_);
        if (calls_.empty()) return;
        running_.swap(calls_);
    }
    // The lock is released by now, so a call may post again without deadlock.
    for (auto& call : running_) call();
    running_.clear();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

}  // namespace pb
