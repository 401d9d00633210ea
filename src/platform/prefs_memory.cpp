#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/block_recycler.hpp"
#include "platform/prefs.hpp"

namespace dl {

namespace {

class MemoryPrefs final : public Prefs {
  public:
    explicit MemoryPrefs(std::string unsaved = {}) : unsaved_(std::move(unsaved)) {}

    [[nodiscard]] std::string WriteFailure() const override { return unsaved_; }
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override {
        return Read<std::int32_t>(key, def);
    }
    [[nodiscard]] float GetFloat(std::string_view key, float def) const override {
        return Read<float>(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override {
        const auto it = values_.find(key);
        if (it != values_.end()) {
            if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
        }
        return std::string(def);
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override {
        return values_.find(key) != values_.end();
    }

    void SetInt(std::string_view key, std::int32_t value) override { Put(key, value); }
    void SetFloat(std::string_view key, float value) override { Put(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Put(key, value); }

    void DeleteAll() override {
        for (const auto& [key, value] : values_) Remember(key, &value);
        values_.clear();
        NotifyWrite({}, PrefValue{std::int32_t{0}});
    }

    [[nodiscard]] std::vector<PrefEntry> Dump() const override {
        std::vector<PrefEntry> entries;
        entries.reserve(values_.size());
        for (const auto& [key, value] : values_) entries.push_back({key, value});
        return entries;
    }

    void Transaction(const std::function<void()>& writes) override {
        // Each write in a transaction first notes the value it replaces, so a level that throws
        // puts back just its own writes (a nested level's included). Noting instead of copying
        // the store keeps a transaction off the heap: gems are stored mid-run through one.
        const std::size_t level = undone_;
        ++depth_;
        try {
            writes();
        } catch (...) {
            --depth_;
            Undo(level);
            throw;
        }
        --depth_;
        if (depth_ == 0) undone_ = 0;
    }

    [[nodiscard]] bool IsPersistent() const noexcept override { return false; }

  private:
    // std::less<> lets lookups take a string_view without building a std::string.
    // A key first written mid-run (the first gem) takes a recycled block, not the heap.
    using Values = std::map<std::string, PrefValue, std::less<>,
                            recycler::Allocator<std::pair<const std::string, PrefValue>>>;

    template <class T>
    [[nodiscard]] T Read(std::string_view key, T def) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return def;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : def;
    }

    // What a key held before a write in a transaction (nothing: it was absent). The entries are
    // kept past their use, so their key buffers serve the next transaction.
    struct Before {
        std::string key;
        std::optional<PrefValue> value;
    };

    void Remember(std::string_view key, const PrefValue* value) {
        if (depth_ == 0) return;
        if (undone_ == log_.size()) log_.emplace_back();
        Before& b = log_[undone_++];
        b.key.assign(key);
        if (value)
            b.value = *value;
        else
            b.value.reset();
    }

    // Puts back every write noted from `level` on, latest first.
    void Undo(std::size_t level) {
        while (undone_ > level) {
            const Before& b = log_[--undone_];
            if (b.value) {
                auto it = values_.find(b.key);
                if (it == values_.end())
                    values_.emplace(b.key, *b.value);
                else
                    it->second = *b.value;
            } else if (auto it = values_.find(b.key); it != values_.end()) {
                values_.erase(it);
            }
        }
    }

    template <class T>
    void Put(std::string_view key, const T& value) {
        auto it = values_.find(key);
        Remember(key, it == values_.end() ? nullptr : &it->second);
        if (it == values_.end()) it = values_.emplace(std::string(key), PrefValue{}).first;
        if constexpr (std::is_same_v<T, std::string_view>) {
            // Rewriting a string key keeps its buffer instead of allocating a new one.
            if (auto* s = std::get_if<std::string>(&it->second))
                s->assign(value);
            else
                it->second.template emplace<std::string>(value);
        } else {
            it->second = value;
        }
        NotifyWrite(it->first, it->second);
    }

    Values values_;
    // Why nothing reaches a disk, for the fallback of a store that cannot be used.
    std::string unsaved_;
    int depth_ = 0;
    std::vector<Before> log_;
    std::size_t undone_ = 0;  // entries of log_ in use
};

}  // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

std::unique_ptr<Prefs> MakeUnsavedPrefs(std::string why) {
    return std::make_unique<MemoryPrefs>(std::move(why));
}

}  // namespace dl
