#include "platform/services/device_clock.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/time.hpp"

namespace dl::services {

namespace {

using std::chrono::days;
using std::chrono::seconds;

LocalTime MakeLocal(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // Summed in seconds: where a long is 32 bits (the web build) minutes since 1970 overflow it.
    return std::chrono::local_seconds{std::chrono::local_days{date}} +
           seconds{std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second};
}

// The number written in text[at, at + n) if every one of those characters is a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t n) noexcept {
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string FormatLocalTime(LocalTime time) {
    const auto day = std::chrono::floor<days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) noexcept {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2),
               second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return MakeLocal(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day), *hour,
                     *minute, *second);
}

LocalTime SystemDeviceClock::Now() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        // No local time to be had: the wall clock in UTC is the nearest honest answer.
        return LocalTime{std::chrono::duration_cast<seconds>(
            std::chrono::system_clock::now().time_since_epoch())};
    }
    return MakeLocal(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                     std::min(local.tm_sec, 59));
}

DrivenDeviceClock::DrivenDeviceClock(LocalTime start, const Time& time)
    : start_(start), startedAt_(time.appTime()), time_(time) {}

double DrivenDeviceClock::Elapsed() const noexcept { return time_.appTime() - startedAt_; }

LocalTime DrivenDeviceClock::Now() const {
    // The clock shows whole seconds; the small allowance keeps a sum of frame steps that lands a
    // hair under a whole second (60 steps of 1/60) on that second.
    return start_ + seconds{static_cast<long long>(std::floor(Elapsed() + 1e-6))};
}

void DrivenDeviceClock::Set(LocalTime now) {
    start_ = now;
    startedAt_ = time_.appTime();
}

}  // namespace dl::services
