#pragma once
// The device's clock: its local date and time, to the second, as a phone shows it. The system
// clock is the real one; the driven clock starts at a given local time (the --clock option, tests)
// and goes on with the app's own clock, so a headless run advances it by its frame step.
//
// Local times are calendar values with no time zone: the difference of two of them is what the
// clock on the wall says passed, as the daily reward counts it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dl {
class Time;
}

namespace dl::services {

using LocalTime = std::chrono::local_seconds;

// "YYYY-MM-DDTHH:MM:SS", the one form the game writes and reads a date and time in, whatever
// the device's language.
[[nodiscard]] std::string FormatLocalTime(LocalTime time);
// Exactly that form, with a real calendar date; nothing else parses.
[[nodiscard]] std::optional<LocalTime> ParseLocalTime(std::string_view text) noexcept;

class DeviceClock {
  public:
    DeviceClock() = default;
    DeviceClock(const DeviceClock&) = delete;
    DeviceClock& operator=(const DeviceClock&) = delete;
    virtual ~DeviceClock() = default;

    [[nodiscard]] virtual LocalTime Now() const = 0;
};

// The machine's clock in its own time zone.
class SystemDeviceClock final : public DeviceClock {
  public:
    [[nodiscard]] LocalTime Now() const override;
};

// Starts at `start` when made and advances with `time`'s app clock (real seconds since launch,
// counting on under a full-screen advert, as a phone's clock does).
class DrivenDeviceClock final : public DeviceClock {
  public:
    DrivenDeviceClock(LocalTime start, const Time& time);

    [[nodiscard]] LocalTime Now() const override;
    // The clock now reads `now` and goes on from there (a player changing the device's clock).
    void Set(LocalTime now);

  private:
    [[nodiscard]] double Elapsed() const noexcept;

    LocalTime start_;
    double startedAt_ = 0.0;
    const Time& time_;
};

}  // namespace dl::services
