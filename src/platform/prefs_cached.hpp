#pragma once
// The part a persistent store shares: every read comes from an in-memory copy of what the store
// holds, which the store keeps in step with its disk (its own writes, and another writer's commits
// once it has looked).
#include <memory>

#include "platform/prefs.hpp"

namespace dl {

class CachedPrefs : public Prefs {
  public:
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t def) const override {
        return cache_->GetInt(key, def);
    }
    [[nodiscard]] float GetFloat(std::string_view key, float def) const override {
        return cache_->GetFloat(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override {
        return cache_->GetString(key, def);
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return cache_->HasKey(key); }
    [[nodiscard]] std::vector<PrefEntry> Dump() const override { return cache_->Dump(); }
    [[nodiscard]] bool IsPersistent() const noexcept override { return true; }

  protected:
    std::unique_ptr<Prefs> cache_ = MakeMemoryPrefs();
};

}  // namespace dl
