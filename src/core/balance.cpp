#include "core/balance.hpp"

namespace dl {

std::int32_t AddToStoredBalance(Prefs& prefs, const IntKey& key, std::int64_t n,
                                std::optional<std::int32_t> absent) {
    std::int32_t balance = 0;
    const auto writes = [&] {
        balance = AddToBalance(key.ReadOr(prefs, absent.value_or(key.fallback)), n);
        key.Write(prefs, balance);
    };
    // Handed over as one captured reference, which std::function keeps in place: gems picked up
    // mid-run are stored through here, and a run's frames take nothing from the heap.
    prefs.Transaction([&writes] { writes(); });
    return balance;
}

std::optional<std::int32_t> SpendStoredBalance(Prefs& prefs, const IntKey& key, std::int64_t cost,
                                               const std::function<void()>& alsoWrite) {
    std::optional<std::int32_t> left;
    prefs.Transaction([&] {
        const std::int32_t balance = key.Read(prefs);
        if (cost < 0 || balance < cost) return;
        left = AddToBalance(balance, -cost);
        key.Write(prefs, *left);
        if (alsoWrite) alsoWrite();
    });
    return left;
}

}  // namespace dl
