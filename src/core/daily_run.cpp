/*
 * Keeps which date's daily run is being played and turns that date into a seed. The state is
 * static, so it outlasts the scene reload that Begin asks for: Begin leaves a date and a start
 * request, and TakeStartOnLoad hands the request over once. Leave goes back to the date set for
 * play from the menu. Configure must have supplied the data identity before a seed is asked for,
 * since the seed depends on it.
 */
#include "core/daily_run.hpp"

#include <charconv>

#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {

struct State {
    std::string identity;
    std::string today;
    std::string date;
    std::string menuPlayDate;
    bool startOnLoad = false;
};

State& Daily() {
    static State state;
    return state;
}

const LaunchReset launchReset{[] { Daily() = State{}; }};

int Digits(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number; "1x" gives -1.
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

}  // namespace

std::uint32_t DailySeed(std::string_view date, std::string_view dataIdentity) {
    std::uint64_t h = Fnv1a64("dashline daily ");
    h = Fnv1a64(date, h);
    h = Fnv1a64(" ", h);
    h = Fnv1a64(dataIdentity, h);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool IsDailyDate(std::string_view t) noexcept {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    // Checked by hand because from_chars would accept a minus sign in Digits.
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    const int y = Digits(t.substr(0, 4)), m = Digits(t.substr(5, 2)), d = Digits(t.substr(8, 2));
    if (y < 1970 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes, as February gets 28 + 1 days; 2100-02-29 fails, 2100 being divisible by
    // 100 but not by 400.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

void DailyRun::Configure(std::string dataIdentity, std::string today) {
    Daily().identity = std::move(dataIdentity);
    Daily().today = std::move(today);
}

void DailyRun::PlayDateFromMenu(std::string date) {
    // Copied first, because the next line moves `date` away.
    Daily().menuPlayDate = date;
    Daily().date = std::move(date);
}

const std::string& DailyRun::date() noexcept { return Daily().date; }
std::uint32_t DailyRun::seed() { return DailySeed(Daily().date, Daily().identity); }
const std::string& DailyRun::today() noexcept { return Daily().today; }
const std::string& DailyRun::identity() noexcept { return Daily().identity; }
const std::string& DailyRun::menuPlayDate() noexcept { return Daily().menuPlayDate; }

void DailyRun::Begin(Engine& engine, const std::string& date) {
    Daily().date = date;
    // Set before the reload, so the request is already there for the scene that loads.
    Daily().startOnLoad = true;
    engine.ReloadScene();
}

void DailyRun::Leave() noexcept {
    // With --daily every run is the day's: only the button's attempts end at home.
    Daily().date = Daily().menuPlayDate;
    Daily().startOnLoad = false;
}

bool DailyRun::TakeStartOnLoad() noexcept {
    const bool start = Daily().startOnLoad;
    Daily().startOnLoad = false;
    return start;
}

}  // namespace dl
