#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/prefs.hpp"

namespace dl {

namespace {

class MemoryPrefs final : public Prefs {
  public:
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
        // A copy per level is cheap for a store of a few dozen keys, and lets a nested level that
        // throws undo just its own writes.
        Values before = values_;
        try {
            writes();
        } catch (...) {
            values_ = std::move(before);
            throw;
        }
    }

    [[nodiscard]] bool IsPersistent() const noexcept override { return false; }

  private:
    // std::less<> lets lookups take a string_view without building a std::string.
    using Values = std::map<std::string, PrefValue, std::less<>>;

    template <class T>
    [[nodiscard]] T Read(std::string_view key, T def) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return def;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : def;
    }

    template <class T>
    void Put(std::string_view key, const T& value) {
        auto it = values_.find(key);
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
};

}  // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace dl
