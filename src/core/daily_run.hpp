#pragma once
// The daily run: one track a day for everyone who has the same data. Its seed is a function of the
// UTC date and the data's identity only (see DailySeed), so the same date gives the same blocks,
// coins and pickups on every build with the same data files. A daily attempt starts on a freshly
// built scene whose random source was seeded with the day's seed, and plays its run at once; the
// rest is the normal run.
#include <cstdint>
#include <string>
#include <string_view>

namespace dl {

class Engine;

inline constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// 64-bit FNV-1a over `bytes`, continuing from `hash`.
[[nodiscard]] constexpr std::uint64_t Fnv1a64(std::string_view bytes,
                                              std::uint64_t hash = kFnvOffset) noexcept {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

// The day's seed: FNV-1a 64 of "dashline daily " + date + " " + dataIdentity, its two halves
// folded together with xor.
[[nodiscard]] std::uint32_t DailySeed(std::string_view date, std::string_view dataIdentity);

// A real calendar date written YYYY-MM-DD.
[[nodiscard]] bool IsDailyDate(std::string_view text) noexcept;

class DailyRun {
  public:
    DailyRun() = delete;

    // Set by the app once per launch: the data's identity and the UTC date the menu's "Daily run"
    // plays.
    static void Configure(std::string dataIdentity, std::string today);
    // The menu's Play starts the daily run of `date` (--daily).
    static void PlayDateFromMenu(std::string date);

    // The date being played; empty while runs are normal ones.
    [[nodiscard]] static const std::string& date() noexcept;
    [[nodiscard]] static bool active() noexcept { return !date().empty(); }
    [[nodiscard]] static std::uint32_t seed();
    [[nodiscard]] static const std::string& today() noexcept;
    [[nodiscard]] static const std::string& identity() noexcept;
    // The date the menu's Play plays; empty: Play starts a normal run.
    [[nodiscard]] static const std::string& menuPlayDate() noexcept;

    // Starts an attempt at the daily run of `date`: the scene is built again on the day's seed and
    // its run starts at once.
    static void Begin(Engine& engine, const std::string& date);
    // Back to normal runs (the home button).
    static void Leave() noexcept;
    // Once per scene build: true if this build's run is to start at once.
    [[nodiscard]] static bool TakeStartOnLoad() noexcept;
};

}  // namespace dl
