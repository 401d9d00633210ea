/*
 * Runs coroutine sequences and named delayed calls against one shared clock. A sequence runs until
 * it suspends; its awaiter records the innermost coroutine as the leaf and arms a wait, which a
 * later Tick finds due and resumes. Calls live in slots that are linked by owner and queued in a
 * heap by due time; cancelling only marks a call, and its slot is freed once it has left the heap.
 * Both kinds are stamped with the frame they were set in, so the clock's frame count must advance
 * between ticks for anything to come due.
 */
#include "platform/scheduler.hpp"

#include <algorithm>

namespace dl {

TaskScheduler::~TaskScheduler() {
    for (auto& e : tasks_) {
        // Sequences that have ended stay listed with a null root until the next sweep, and a
        // coroutine frame must not be destroyed twice.
        if (e->root) e->root.destroy();
    }
}

TaskHandle TaskScheduler::Start(const void* owner, Task task) {
    if (!task.valid()) return {};
    auto entry = std::make_unique<detail::TaskEntry>();
    entry->scheduler = this;
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = task.Release();
    // The awaiters reach the scheduler through the promise's entry, so this link must exist before
    // the first resume.
    entry->root.promise().entry = entry.get();
    entry->leaf = entry->root;
    auto& ref = *entry;
    // Listed before it runs, so the sequence can be found and stopped from its own first steps.
    // Those steps may start others and make tasks_ reallocate; ref still holds because the entry
    // itself does not move.
    tasks_.push_back(std::move(entry));
    Resume(ref);
    if (!ref.root) return {};
    return TaskHandle{ref.id};
}

// Awaiting a child, or a child's end, changes the leaf and sets handOver, so this loop carries on
// with the new leaf instead of nesting resumes. The flag is cleared before each resume, so a plain
// wait leaves the loop. A sequence that was stopped while running does not go on into the next
// leaf.
void TaskScheduler::Resume(detail::TaskEntry& entry) {
    entry.running = true;
    do {
        entry.handOver = false;
        entry.leaf.resume();
    } while (entry.handOver && !entry.stopped);
    entry.running = false;
    if (entry.stopped || entry.root.done()) Finish(entry);
}

void TaskScheduler::Finish(detail::TaskEntry& entry) {
    if (!entry.root) return;
    // The error lives in the promise, so it is taken out before destroy frees it. It is rethrown
    // last, when the entry is already marked as ended, and reaches the caller of Start or Tick.
    // The entry stays in tasks_, since Resume's callers may still refer to it.
    std::exception_ptr error = entry.root.done() ? entry.root.promise().error : nullptr;
    entry.root.destroy();
    entry.root = {};
    entry.leaf = {};
    entry.stopped = true;
    if (error) std::rethrow_exception(error);
}

void TaskScheduler::Stop(TaskHandle handle) {
    for (auto& e : tasks_) {
        // Ids start at 1, so an empty handle matches nothing.
        if (e->id != handle.id || !e->root) continue;
        e->stopped = true;
        // A sequence cannot be destroyed from inside itself; it ends when it next suspends.
        if (!e->running) Finish(*e);
    }
}

void TaskScheduler::StopAll(const void* owner) {
    for (auto& e : tasks_) {
        if (e->owner != owner || !e->root) continue;
        e->stopped = true;
        if (!e->running) Finish(*e);
    }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& e) { return e->id == handle.id && e->root && !e->stopped; });
}

std::size_t TaskScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& e) { return e->root && !e->stopped; }));
}

void TaskScheduler::Arm(detail::TaskEntry& entry, detail::WaitKind kind, double seconds) noexcept {
    entry.kind = kind;
    // Due compares this stamp with the current frame, which makes even a zero or negative wait
    // last until a later frame.
    entry.setFrame = time_.frameCount();
    switch (kind) {
        case detail::WaitKind::GameTime:
            entry.until = time_.time() + seconds;
            break;
        case detail::WaitKind::RealTime:
            entry.until = time_.realtimeSinceStartup() + seconds;
            break;
        case detail::WaitKind::Frame:
            entry.until = 0.0;
            break;
    }
}

// A wait is over when the clock has reached its end, give or take the rounding of summed frame
// steps: three 1/60 s frames are a 0.05 s wait even if their sum comes out a hair short.
constexpr double kClockSlack = 1e-9;

// An absolute end does not drift. With Arm, a 0.5 s wait from 10.0 that is noticed at 10.51 makes
// the next one end at 11.01; here the caller can name 11.0 itself.
void TaskScheduler::ArmUntil(detail::TaskEntry& entry, double gameTime) noexcept {
    entry.kind = detail::WaitKind::GameTime;
    entry.setFrame = time_.frameCount();
    entry.until = gameTime;
}

bool TaskScheduler::Due(const detail::TaskEntry& e) const noexcept {
    if (time_.frameCount() <= e.setFrame) return false;
    switch (e.kind) {
        case detail::WaitKind::GameTime:
            return time_.time() + kClockSlack >= e.until;
        case detail::WaitKind::RealTime:
            return time_.realtimeSinceStartup() + kClockSlack >= e.until;
        case detail::WaitKind::Frame:
            return true;
    }
    return true;
}

void TaskScheduler::Tick() {
    // Sequences go first. A call they ask for is stamped with this frame, so TickCalls holds it
    // back until the next.
    TickTasks();
    TickCalls();
}

void TaskScheduler::TickTasks() {
    // Entries are stable (unique_ptr), so sequences may start others while we walk; those wait.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& e = *tasks_[i];
        if (e.root && !e.stopped && Due(e)) Resume(e);
    }
    // Ended entries are removed only after the walk, so the indices and references used during it
    // stay valid.
    std::erase_if(tasks_, [](const auto& e) { return !e->root; });
}

void TaskScheduler::Invoke(const void* owner, std::string_view name, float delay, Callback fn) {
    InvokeRepeating(owner, name, delay, 0.0f, std::move(fn));
}

void TaskScheduler::InvokeRepeating(const void* owner, std::string_view name, float delay,
                                    float period, Callback fn) {
    std::uint32_t slot = 0;
    if (!freeCalls_.empty()) {
        slot = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    Call& c = calls_[slot];
    c.owner = owner;
    c.name = Intern(name);
    c.due = time_.time() + std::max(0.0f, delay);
    // A period of zero or less makes a call that runs once.
    c.period = std::max(0.0f, period);
    c.setFrame = time_.frameCount();
    c.asked = nextAsked_++;
    c.fn = std::move(fn);
    c.removed = false;
    c.prevOfOwner = kNoCall;
    // The new call becomes the head of its owner's chain. Find gives kNoCall for an owner without
    // calls, which ends the chain as it is.
    c.nextOfOwner = owners_.Find(owner);
    if (c.nextOfOwner != kNoCall) calls_[c.nextOfOwner].prevOfOwner = slot;
    owners_.Set(owner, slot);
    Queue(slot);
}

namespace {
// The heap's order: the soonest due on top.
constexpr auto kLater = [](const auto& a, const auto& b) { return a.due > b.due; };
}  // namespace

// The heap keeps its own copy of the due time, so a call's due may change only while it is out of
// the queue.
void TaskScheduler::Queue(std::uint32_t slot) {
    dueOrder_.push_back({calls_[slot].due, slot});
    std::push_heap(dueOrder_.begin(), dueOrder_.end(), kLater);
}

// The slot must already be out of dueOrder_, as the next InvokeRepeating may take it. A chain's
// head has no previous call, so freeing it moves the owner's entry to the next call or erases it.
// The callback is cleared here so that what it holds is let go now, not when the slot is reused.
void TaskScheduler::FreeCall(std::uint32_t slot) {
    Call& c = calls_[slot];
    if (c.prevOfOwner != kNoCall)
        calls_[c.prevOfOwner].nextOfOwner = c.nextOfOwner;
    else if (c.nextOfOwner != kNoCall)
        owners_.Set(c.owner, c.nextOfOwner);
    else
        owners_.Erase(c.owner);
    if (c.nextOfOwner != kNoCall) calls_[c.nextOfOwner].prevOfOwner = c.prevOfOwner;
    c.prevOfOwner = c.nextOfOwner = kNoCall;
    c.removed = true;
    c.fn = {};
    c.owner = nullptr;
    freeCalls_.push_back(slot);
}

template <class Fn>
void TaskScheduler::ForEachCallOf(const void* owner, Fn&& fn) {
    // The next link is read after fn returns, so fn may mark a call but must not free it.
    for (std::uint32_t s = owners_.Find(owner); s != kNoCall; s = calls_[s].nextOfOwner)
        fn(calls_[s]);
}

void TaskScheduler::CancelInvoke(const void* owner, std::string_view name) {
    ForEachCallOf(owner, [&](Call& c) {
        if (*c.name == name) c.removed = true;
    });
}

void TaskScheduler::CancelAllInvokes(const void* owner) {
    ForEachCallOf(owner, [](Call& c) { c.removed = true; });
}

void TaskScheduler::CancelRepeatingInvokes(const void* owner) {
    ForEachCallOf(owner, [](Call& c) {
        if (c.period > 0.0) c.removed = true;
    });
}

bool TaskScheduler::IsInvoking(const void* owner, std::string_view name) const {
    for (std::uint32_t s = owners_.Find(owner); s != kNoCall; s = calls_[s].nextOfOwner) {
        // Cancelled calls stay in the chain until their slot is freed, so they have to be skipped.
        if (!calls_[s].removed && *calls_[s].name == name) return true;
    }
    return false;
}

namespace detail {

namespace {
// Null is kept under this stand-in (an empty entry has none).
const char kNullKey = 0;
const void* Key(const void* key) noexcept { return key ? key : &kNullKey; }
}  // namespace

std::size_t PointerIndex::Home(const void* key) const noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    // The mask works as a remainder only because the table size is a power of two.
    return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull) & (table_.size() - 1);
}

std::uint32_t PointerIndex::Find(const void* key) const noexcept {
    key = Key(key);
    for (std::size_t i = Home(key);; i = (i + 1) & (table_.size() - 1)) {
        if (table_[i].key == key) return table_[i].value;
        // An empty entry proves the key absent, because Erase leaves no gaps inside a run. The
        // search ends because the table is at most half full.
        if (!table_[i].key) return kNone;
    }
}

void PointerIndex::Set(const void* key, std::uint32_t value) {
    key = Key(key);
    std::size_t i = Home(key);
    for (; table_[i].key && table_[i].key != key; i = (i + 1) & (table_.size() - 1)) {
    }
    if (!table_[i].key) {
        // With 16384 entries, 8192 keys fit and the next one doubles the table. Homes depend on
        // the table size, so the key is then placed afresh.
        if (2 * (used_ + 1) > table_.size()) {
            Grow();
            Set(key, value);
            return;
        }
        ++used_;
        table_[i].key = key;
    }
    table_[i].value = value;
}

void PointerIndex::Erase(const void* key) noexcept {
    key = Key(key);
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Home(key);
    for (; table_[i].key != key; i = (i + 1) & mask) {
        if (!table_[i].key) return;
    }
    // Close the gap: move back each later entry of the run whose home allows it.
    for (std::size_t j = (i + 1) & mask; table_[j].key; j = (j + 1) & mask) {
        const std::size_t home = Home(table_[j].key);
        // An entry stays if its home lies after the gap and no later than itself, going round the
        // end of the table. In a table of 8 with the gap at 6, an entry at 1 with home 7 stays;
        // with home 5 its search would stop at the gap, so it moves to 6 and the gap becomes 1.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        table_[i] = table_[j];
        i = j;
    }
    table_[i] = Entry{};
    --used_;
}

void PointerIndex::Grow() {
    std::vector<Entry> old(table_.size() * 2);
    old.swap(table_);
    // Set counts each entry again. The doubled table is at most a quarter full, so these calls do
    // not grow it once more.
    used_ = 0;
    for (const Entry& e : old) {
        if (e.key) Set(e.key, e.value);
    }
}

}  // namespace detail

const TaskScheduler::RecycledString* TaskScheduler::Intern(std::string_view name) {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    // Elements of an unordered_set keep their address when it rehashes, and names are not erased,
    // so a call can hold this pointer.
    return &*it;
}

void TaskScheduler::TickCalls() {
    // The calls whose time has come and that were not set this frame run in the order they were
    // asked for, whatever their due times; those set this frame wait for the next. A call asked
    // for while they run waits too; one cancelled by an earlier one does not run.
    const double now = time_.time();
    const std::int64_t frame = time_.frameCount();
    while (!dueOrder_.empty() && !(now + kClockSlack < dueOrder_.front().due)) {
        const std::uint32_t slot = dueOrder_.front().slot;
        std::pop_heap(dueOrder_.begin(), dueOrder_.end(), kLater);
        dueOrder_.pop_back();
        const Call& c = calls_[slot];
        if (c.removed)
            FreeCall(slot);
        else if (frame <= c.setFrame)
            waiting_.push_back(slot);
        else
            ready_.push_back(slot);
    }
    // Requeued only after the loop: put back inside it, a due call would come up again at once and
    // the loop would not end.
    for (const std::uint32_t slot : waiting_) Queue(slot);
    waiting_.clear();
    if (ready_.empty()) return;
    std::sort(ready_.begin(), ready_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return calls_[a].asked < calls_[b].asked;
    });
    // Callbacks may add calls, but those go to calls_ and dueOrder_, so ready_ does not change
    // under this loop.
    for (const std::uint32_t slot : ready_) {
        Call& c = calls_[slot];
        if (c.removed) {
            FreeCall(slot);
            continue;
        }
        if (c.period > 0.0) {
            // Counted from the old due time, so the rhythm does not drift. With period 0.1, due
            // 1.0 and the clock at 1.35, the next is due at 1.1 and runs next frame: missed runs
            // are made up one per frame.
            c.due += c.period;
            c.setFrame = frame;
            // Queued before it runs, so a call that cancels itself is marked while in the heap and
            // freed when it comes up.
            Queue(slot);
            c.fn();
        } else {
            // Done as it starts (IsInvoking says so); its slot is let go once it has run.
            c.removed = true;
            c.fn();
            // Freeing earlier would clear the callback while it runs and let a call it asks for
            // take the same slot.
            FreeCall(slot);
        }
    }
    ready_.clear();
}

}  // namespace dl
