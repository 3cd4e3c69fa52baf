#pragma once
// Timed sequences as C++20 coroutines. A sequence belongs to the component that started it:
// that component's stopAllSequences, its object becoming inactive and its destruction end it.
//
//   pb::Sequence Door::OpenSlowly() {
//       co_await pb::wait(1.5f);          // scaled game time: does not advance at time scale 0
//       co_await pb::nextFrame();
//       co_await pb::waitUntil([this] { return open; });
//   }
//
// Waits are checked in the "sequences" step of the frame. A sequence whose wait started in the
// current frame resumes at the earliest in the next one.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/pool_allocator.h"

namespace pb {

using SequenceId = uint64_t;

enum class WaitKind { None, Seconds, RealSeconds, Frame, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double amount = 0;  // seconds to wait; turned into a due time by the scheduler
    std::function<bool()> until;
};

class Sequence {
  public:
    struct promise_type {
        WaitState wait;
        static void* operator new(std::size_t size) { return poolAllocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { poolRelease(p, size); }
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
    return {{WaitKind::Seconds, seconds, {}}};
}
inline WaitAwaiter waitRealtime(double seconds) {
    return {{WaitKind::RealSeconds, seconds, {}}};
}
inline WaitAwaiter nextFrame() {
    return {{WaitKind::Frame, 0, {}}};
}
inline WaitAwaiter waitUntil(std::function<bool()> pred) {
    return {{WaitKind::Until, 0, std::move(pred)}};
}

}  // namespace pb
