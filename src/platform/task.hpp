#pragma once
// Timed sequences as coroutines. A component starts one with StartCoroutine(SomeSequence());
// inside, `co_await WaitForSeconds{s}` waits in game time, `WaitForSecondsRealtime{s}` in real
// time, `NextFrame{}` one frame, and `co_await OtherSequence()` runs another to its end.
// The scheduler owns the frames; a sequence whose owner is stopped or deactivated is destroyed
// at its current wait and never resumes.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/block_recycler.hpp"
#include "platform/coro.hpp"

namespace dl {

class TaskScheduler;

namespace detail {
struct TaskEntry;
}

// What a suspended sequence waits for.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
// Waits until the game clock reads `time`; a sequence of steps due at fixed game times does not
// drift with the frame length.
struct WaitUntilGameTime {
    double time;
};

class [[nodiscard]] Task {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // Hand-overs between a sequence and its child go through the scheduler, which resumes the
    // next one in a loop (asymmetric transfer): returning the handle to resume from await_suspend
    // needs tail calls, which the web compiler has only in a form that miscompiles.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    template <class Wait>
    struct WaitAwaiter {
        Wait wait;
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    // Sequences start all through a run (a power-up's timer bar, a panel's tween): their frames
    // take recycled memory.
    struct promise_type : recycler::Recycled {
        detail::TaskEntry* entry = nullptr;
        coro::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter<WaitForSeconds> await_transform(WaitForSeconds w) { return {w}; }
        WaitAwaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) {
            return {w};
        }
        WaitAwaiter<NextFrame> await_transform(NextFrame w) { return {w}; }
        WaitAwaiter<WaitUntilGameTime> await_transform(WaitUntilGameTime w) { return {w}; }
        Task&& await_transform(Task&& child) noexcept { return std::move(child); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(handle_); }

    // Awaiting a child sequence runs it inside the parent's slot; the parent resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

  private:
    friend class TaskScheduler;
    explicit Task(Handle h) : handle_(h) {}
    Handle Release() noexcept { return std::exchange(handle_, {}); }
    void Reset() noexcept {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    Handle handle_;
};

}  // namespace dl
