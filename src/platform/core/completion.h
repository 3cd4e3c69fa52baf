#pragma once
// The result of outside work (a web request, a file read on a worker) that a sequence waits for.
//
//   pb::Completion<Reply> reply = engine.completion<Reply>();
//   std::thread([reply] { reply.complete(fetch()); }).detach();   // any thread, once
//   Reply r = co_await reply;                                        // in a sequence
//
// The value reaches the main thread through the engine's MainThreadQueue, so every sequence and
// component sees it from the same point of a frame on; a waiting sequence resumes in that
// frame's sequences step. A completion outliving its world is harmless: complete() then does
// nothing and returns false.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/main_thread_queue.h"
#include "platform/core/sequence.h"

namespace pb {

template <class T>
class Completion {
  public:
    explicit Completion(std::weak_ptr<MainThreadQueue> queue) : state_(std::make_shared<State>()) {
        state_->queue = std::move(queue);
        if (auto q = state_->queue.lock()) q->expectResult();
    }

    // Any thread. Only the first call counts; false for a later one or when the world is gone.
    bool complete(T value) const {
        if (state_->claimed.exchange(true)) return false;
        std::shared_ptr<MainThreadQueue> queue = state_->queue.lock();
        if (!queue) return false;
        queue->post([state = state_, v = std::move(value)]() mutable {
            state->value = std::move(v);
            state->ready = true;
        });
        queue->resultDone();
        return true;
    }

    // Main thread: whether the value has been handed over, and the value once it has.
    bool ready() const { return state_->ready; }
    const T& value() const { return *state_->value; }

  private:
    struct State {
        ~State() {
            // Dropped without a result: nothing is promised any more.
            if (!claimed.load())
                if (auto q = queue.lock()) q->resultDone();
        }
        std::weak_ptr<MainThreadQueue> queue;
        std::atomic<bool> claimed{false};
        bool ready = false;  // main thread only
        std::optional<T> value;
    };

  public:
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->ready; }
        void await_suspend(Sequence::Handle h) {
            h.promise().wait = {WaitKind::Until, 0, [s = state] { return s->ready; }};
        }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return {state_}; }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace pb
