#pragma once
// The owner of the player's balances: coins, gems and the three boost stocks. Every change is one
// store transaction that reads the stored value (core/balance.hpp), and every committed change is
// announced once, with the balance's new value, to whoever shows it: the menu's and the HUD's
// counters connect to `changed` and refresh themselves, so a writer never has to know who shows
// what it wrote. What another process commits to the store (the prefs command beside the game) is
// announced when the store takes it in.
//
// One per engine (Engine::Context): `Balances::Of(engine())`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/stored_keys.hpp"
#include "platform/signal.hpp"

namespace dl {

class Engine;

enum class Balance : std::uint8_t { Coins, Gems, HoverBoards, Jetpacks, Magnets };
inline constexpr std::size_t kBalanceCount = 5;

// The stored key of each balance.
[[nodiscard]] const IntKey& KeyOf(Balance balance) noexcept;

class Balances {
  public:
    explicit Balances(Prefs& prefs);
    explicit Balances(Engine& engine);
    Balances(const Balances&) = delete;
    Balances& operator=(const Balances&) = delete;

    [[nodiscard]] static Balances& Of(Engine& engine);

    // The stored balance; a key not stored yet holds `absent` (the key's fallback unless given).
    [[nodiscard]] std::int32_t Get(Balance balance,
                                   std::optional<std::int32_t> absent = std::nullopt) const;

    // Adds `n` (takes it, when negative), saturating at both ends. Returns the new balance.
    std::int32_t Add(Balance balance, std::int64_t n,
                     std::optional<std::int32_t> absent = std::nullopt);
    // Takes `cost` if the stored balance holds that much, with `alsoWrite`'s writes (what was
    // bought, which may change other balances) in the same transaction. Returns what is left, or
    // nothing, writing nothing, when the balance is short.
    std::optional<std::int32_t> Spend(Balance balance, std::int64_t cost,
                                      const std::function<void()>& alsoWrite = {});
    // Runs `writes` as one store transaction in which the calls above join; their changes are
    // announced once it has committed, and none of a transaction that threw.
    void Transaction(const std::function<void()>& writes);

    // (balance, its new value), once per committed change of that balance, in Balance order.
    [[nodiscard]] Sink<Balance, std::int32_t> changed() { return changed_.sink(); }

  private:
    using Values = std::array<std::int32_t, kBalanceCount>;
    [[nodiscard]] Values Read() const;
    // Runs `change`, then, once the outermost change of the owner is over, announces.
    template <class F>
    void Announcing(F&& change);
    // Announces every balance whose stored value differs from `before` or from the one last
    // announced (a write made past the owner is caught up with at the owner's next change).
    // Taken by value: a listener may start a transaction of its own.
    void AnnounceChanges(Values before);

    Prefs& prefs_;
    int depth_ = 0;    // the owner's transactions open
    Values before_{};  // the balances as the outermost one began
    Values announced_{};
    Signal<Balance, std::int32_t> changed_;
    ScopedConnection external_;
};

}  // namespace dl
