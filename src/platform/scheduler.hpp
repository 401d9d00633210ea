#pragma once
// Runs the timed sequences and the named delayed calls of every component, at the point of the
// frame where their waits are checked. Anything started or re-armed during a check waits at least
// until the next frame, so a zero wait never spins within one frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/callback.hpp"
#include "platform/task.hpp"
#include "platform/time.hpp"

namespace dl {

struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

namespace detail {
enum class WaitKind : std::uint8_t { GameTime, RealTime, Frame };

struct TaskEntry : recycler::Recycled {
    TaskScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    const void* owner = nullptr;
    Task::Handle root;
    coro::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::Frame;
    double until = 0.0;
    std::int64_t setFrame = 0;
    bool running = false;
    bool stopped = false;
    // Set when the leaf changed to a child that starts or a parent that continues: the scheduler
    // resumes the new leaf at once.
    bool handOver = false;
};
// Slots in blocks that never move: what a slot holds stays put while more slots are made.
template <class T>
class StableSlots {
  public:
    [[nodiscard]] T& operator[](std::uint32_t slot) noexcept {
        return blocks_[slot >> kShift][slot & kMask];
    }
    [[nodiscard]] const T& operator[](std::uint32_t slot) const noexcept {
        return blocks_[slot >> kShift][slot & kMask];
    }
    [[nodiscard]] std::uint32_t size() const noexcept { return size_; }
    // A new slot at the end.
    void emplace_back() {
        if ((size_ >> kShift) == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kBlock));
        ++size_;
    }
    // Blocks for `slots` slots in all, made now.
    void reserve(std::size_t slots) {
        blocks_.reserve(slots / kBlock + 64);
        while (blocks_.size() * kBlock < slots) blocks_.push_back(std::make_unique<T[]>(kBlock));
    }

  private:
    static constexpr std::uint32_t kShift = 8, kBlock = 1u << kShift, kMask = kBlock - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::uint32_t size_ = 0;
};

// A number for each of a set of pointers (null among them): open addressing over a power of two
// of entries, kept at most half full (it grows past that).
class PointerIndex {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    explicit PointerIndex(std::size_t capacity) : table_(capacity) {}
    [[nodiscard]] std::uint32_t Find(const void* key) const noexcept;
    void Set(const void* key, std::uint32_t value);
    void Erase(const void* key) noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return used_; }

  private:
    struct Entry {
        const void* key = nullptr;
        std::uint32_t value = kNone;
    };
    [[nodiscard]] std::size_t Home(const void* key) const noexcept;
    void Grow();
    std::vector<Entry> table_;
    std::size_t used_ = 0;
};
}  // namespace detail

class TaskScheduler {
  public:
    using RecycledString =
        std::basic_string<char, std::char_traits<char>, recycler::Allocator<char>>;

    explicit TaskScheduler(const Time& time) : time_(time) {
        // Every coin of a super jump's set has a repeating check of its own; a cancelled call
        // keeps its place until it would have been due.
        calls_.reserve(8192);
        freeCalls_.reserve(8192);
        dueOrder_.reserve(8192);
        ready_.reserve(8192);
        waiting_.reserve(8192);
    }
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs `task` at once up to its first wait; the returned handle is empty if it ended there.
    TaskHandle Start(const void* owner, Task task);
    void Stop(TaskHandle handle);
    void StopAll(const void* owner);
    [[nodiscard]] bool IsRunning(TaskHandle handle) const;
    [[nodiscard]] std::size_t RunningCount() const;

    // Resumes every sequence whose wait is over.
    void Tick();

    // Named delayed calls, in game time. A repeating call first runs after `delay`, then every
    // `period` seconds. Cancel removes every pending call of that owner and name.
    void Invoke(const void* owner, std::string_view name, float delay, Callback fn);
    void InvokeRepeating(const void* owner, std::string_view name, float delay, float period,
                         Callback fn);
    void CancelInvoke(const void* owner, std::string_view name);
    void CancelAllInvokes(const void* owner);
    // Repeating calls end when their owner is deactivated; one-shot calls do not.
    void CancelRepeatingInvokes(const void* owner);
    [[nodiscard]] bool IsInvoking(const void* owner, std::string_view name) const;

    // Used by the wait awaiters.
    void Arm(detail::TaskEntry& entry, detail::WaitKind kind, double seconds) noexcept;
    void ArmUntil(detail::TaskEntry& entry, double gameTime) noexcept;

  private:
    struct Call {
        const void* owner = nullptr;
        const RecycledString* name = nullptr;  // interned: re-arming a call allocates nothing
        double due = 0.0;
        double period = 0.0;  // 0 = once
        std::int64_t setFrame = 0;
        std::uint64_t asked = 0;  // when it was asked for: due calls run in this order
        Callback fn;
        bool removed = false;
        // The owner's other calls (kNoCall ends the chain), so that cancelling the calls of one
        // owner, as every deactivated component does, visits only that owner's.
        std::uint32_t prevOfOwner = kNoCall, nextOfOwner = kNoCall;
    };
    static constexpr std::uint32_t kNoCall = detail::PointerIndex::kNone;
    template <class Fn>
    void ForEachCallOf(const void* owner, Fn&& fn);
    // A call's place in the queue by due time. A cancelled call keeps its place (and its slot in
    // calls_) until it comes up, so a slot is never reused while the queue still names it.
    struct QueuedCall {
        double due;
        std::uint32_t slot;
    };

    void Resume(detail::TaskEntry& entry);
    void Finish(detail::TaskEntry& entry);
    [[nodiscard]] bool Due(const detail::TaskEntry& entry) const noexcept;
    void TickTasks();
    void TickCalls();
    [[nodiscard]] const RecycledString* Intern(std::string_view name);

    const Time& time_;
    std::vector<std::unique_ptr<detail::TaskEntry>> tasks_;
    void Queue(std::uint32_t slot);
    void FreeCall(std::uint32_t slot);

    // Slots, some free (removed and out of the queue); the queue is a heap, soonest first.
    // A call runs where it is kept, though it may ask for more calls as it runs.
    detail::StableSlots<Call> calls_;
    std::vector<std::uint32_t> freeCalls_;
    // The first call of each owner that has any.
    detail::PointerIndex owners_{16384};
    std::vector<QueuedCall> dueOrder_;
    std::vector<std::uint32_t> ready_, waiting_;  // one tick's due calls, and those set this frame
    std::uint64_t nextAsked_ = 0;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    // A name met for the first time minutes into a run is kept on recycled memory.
    std::unordered_set<RecycledString, NameHash, std::equal_to<>,
                       recycler::Allocator<RecycledString>>
        names_;
    std::uint64_t nextId_ = 1;
};

template <class Wait>
void Task::WaitAwaiter<Wait>::await_suspend(Handle h) noexcept {
    detail::TaskEntry* entry = h.promise().entry;
    entry->leaf = h;
    if constexpr (std::is_same_v<Wait, WaitForSeconds>) {
        entry->scheduler->Arm(*entry, detail::WaitKind::GameTime, wait.seconds);
    } else if constexpr (std::is_same_v<Wait, WaitUntilGameTime>) {
        entry->scheduler->ArmUntil(*entry, wait.time);
    } else if constexpr (std::is_same_v<Wait, WaitForSecondsRealtime>) {
        entry->scheduler->Arm(*entry, detail::WaitKind::RealTime, wait.seconds);
    } else {
        entry->scheduler->Arm(*entry, detail::WaitKind::Frame, 0.0);
    }
}

inline void Task::await_suspend(Handle parent) noexcept {
    detail::TaskEntry* entry = parent.promise().entry;
    handle_.promise().continuation = parent;
    handle_.promise().entry = entry;
    entry->leaf = handle_;
    entry->handOver = true;
}

inline void Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) {
        detail::TaskEntry* entry = h.promise().entry;
        entry->leaf = parent;
        entry->handOver = true;
    }
}

}  // namespace dl
