#include "core/balances.hpp"

#include "core/balance.hpp"
#include "platform/engine.hpp"

namespace dl {

const IntKey& KeyOf(Balance balance) noexcept {
    static const IntKey* const kKeys[kBalanceCount] = {
        &keys::Coins, &keys::GemsCount, &keys::HoverBoard, &keys::Jetpacks, &keys::Magnets};
    return *kKeys[static_cast<std::size_t>(balance)];
}

Balances::Balances(Prefs& prefs) : prefs_(prefs), announced_(Read()) {
    // Inside a transaction of ours the store looks at the file first; what it finds is announced
    // with that transaction's own changes.
    external_ = prefs_.externalChanges().Connect([this] {
        if (depth_ == 0) AnnounceChanges(announced_);
    });
}

Balances::Values Balances::Read() const {
    Values values{};
    for (std::size_t i = 0; i < kBalanceCount; ++i) values[i] = Get(static_cast<Balance>(i));
    return values;
}

Balances::Balances(Engine& engine) : Balances(engine.prefs()) {}

Balances& Balances::Of(Engine& engine) { return engine.Context<Balances>(); }

std::int32_t Balances::Get(Balance balance, std::optional<std::int32_t> absent) const {
    const IntKey& key = KeyOf(balance);
    return key.ReadOr(prefs_, absent.value_or(key.fallback));
}

template <class F>
void Balances::Announcing(F&& change) {
    if (depth_++ == 0) before_ = Read();
    try {
        change();
    } catch (...) {
        // The store has put back what the change did; only what it took in from the file shows.
        if (--depth_ == 0) AnnounceChanges(before_);
        throw;
    }
    if (--depth_ == 0) AnnounceChanges(before_);
}

// Add and Spend open the store's transaction themselves, not inside one of ours: a nested one is a
// savepoint, for which the file store takes memory from the heap, and gems are picked up mid-run.
std::int32_t Balances::Add(Balance balance, std::int64_t n, std::optional<std::int32_t> absent) {
    std::int32_t result = 0;
    Announcing([&] { result = AddToStoredBalance(prefs_, KeyOf(balance), n, absent); });
    return result;
}

std::optional<std::int32_t> Balances::Spend(Balance balance, std::int64_t cost,
                                            const std::function<void()>& alsoWrite) {
    std::optional<std::int32_t> left;
    Announcing([&] { left = SpendStoredBalance(prefs_, KeyOf(balance), cost, alsoWrite); });
    return left;
}

void Balances::Transaction(const std::function<void()>& writes) {
    Announcing([&] { prefs_.Transaction(writes); });
}

void Balances::AnnounceChanges(Values before) {
    for (std::size_t i = 0; i < kBalanceCount; ++i) {
        const auto balance = static_cast<Balance>(i);
        const std::int32_t now = Get(balance);
        if (now == before[i] && now == announced_[i]) continue;
        announced_[i] = now;
        changed_.Emit(balance, now);
    }
}

}  // namespace dl
