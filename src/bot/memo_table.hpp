#pragma once
// A hash table of fixed size for the planner's per-plan memos: open addressing over memory taken
// once, emptied in constant time by moving on to a new stamp, so a plan neither allocates nor
// walks the whole table to clear it. Once it is three quarters full it takes no more entries (a
// lookup then simply misses), which only makes the search redo some work.
#include <cstdint>
#include <vector>

namespace dl::bot {

template <class Value>
class MemoTable {
  public:
    // `bits`: the table holds 2^bits slots.
    explicit MemoTable(int bits) : slots_(std::size_t{1} << bits), mask_(slots_.size() - 1) {}

    void Clear() {
        ++stamp_;
        size_ = 0;
        if (stamp_ == 0) {  // wrapped: old stamps could look current again
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }

    [[nodiscard]] const Value* Find(std::uint64_t key) const {
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_) return nullptr;
            if (s.key == key) return &s.value;
        }
    }

    // Adds or replaces; false when the table is too full to take a new key.
    bool Put(std::uint64_t key, const Value& value) {
        for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.stamp == stamp_ && s.key != key) continue;
            if (s.stamp != stamp_) {
                if (4 * (size_ + 1) > 3 * slots_.size()) return false;
                ++size_;
                s.stamp = stamp_;
                s.key = key;
            }
            s.value = value;
            return true;
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }

  private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
        Value value{};
    };
    [[nodiscard]] std::size_t Home(std::uint64_t key) const noexcept {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 32) & mask_;
    }

    std::vector<Slot> slots_;
    std::size_t mask_;
    std::size_t size_ = 0;
    std::uint32_t stamp_ = 1;
};

}  // namespace dl::bot
