/*
 * Checks the text form of local times and two clocks that hand such times out. Writing and reading
 * are tested against each other first, and the clock tests then lean on that text to set a start
 * and compare readings. The driven clock takes its progress from a Time that the test steps by
 * hand, so its results are exact, while the system clock is held only to a loose bound.
 */
#include "platform/services/device_clock.hpp"

#include <gtest/gtest.h>

#include "platform/time.hpp"

namespace dl::services {
namespace {

TEST(LocalTimeText, ReadsBackWhatItWritesAndNothingButThatForm) {
    for (const char* text : {"2019-06-12T18:32:00", "2024-02-29T00:00:00", "0001-01-01T23:59:59",
                             "9999-12-31T23:59:59"}) {
        const auto t = ParseLocalTime(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(FormatLocalTime(*t), text);
    }
    // Each text breaks the form or the calendar: 2023 has no 29 February although 2024 above does,
    // and the last one puts a sign where a lenient number reader would still take it.
    for (const char* text : {"", "2019-06-12 18:32:00", "2019-06-12T18:32", "2019-06-12T18:32:00Z",
                             "2023-02-29T10:00:00", "2019-13-01T00:00:00", "2019-06-31T00:00:00",
                             "2019-06-12T24:00:00", "2019-06-12T18:60:00", "2019-06-12T18:32:60",
                             "0000-01-01T00:00:00", "12/06/2019 18:32:00", "2019-06-12T18:3a:00",
                             "+019-06-12T18:32:00"})
        EXPECT_FALSE(ParseLocalTime(text)) << text;
    // A day and a second apart, across a month's end.
    EXPECT_EQ(
        (*ParseLocalTime("2024-03-01T00:00:00") - *ParseLocalTime("2024-02-29T00:00:00")).count(),
        86400);
}

TEST(DrivenDeviceClock, StartsWhereItIsToldAndGoesOnWithTheAppsClock) {
    Time time;
    // Without this head start a clock that forgot to note the app's time at its making would pass;
    // here it would read 00:00:03 on the next day.
    time.BeginFrame(5.0);
    const LocalTime start = *ParseLocalTime("2024-05-01T23:59:58");
    DrivenDeviceClock clock(start, time);
    EXPECT_EQ(clock.Now(), start) << "the app's time before the clock was made does not count";
    // Sixty frames of 1/60 s are one second, though their sum falls a hair short of it.
    for (int i = 0; i < 60; ++i) time.BeginFrame(1.0 / 60.0);
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2024-05-01T23:59:59");
    // A suspended game's frames move the app's clock, and the device's with it.
    time.BeginSuspendedFrame(1.5);
    // 1 s and 1.5 s have passed since 23:59:58, and the half second left over is cut off, not
    // rounded up.
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2024-05-02T00:00:00");
    clock.Set(*ParseLocalTime("2024-05-01T22:00:00"));
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2024-05-01T22:00:00");
    time.BeginFrame(2.0);
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2024-05-01T22:00:02");
}

TEST(SystemDeviceClock, ReadsTheMachinesLocalTimeToTheSecond) {
    const SystemDeviceClock clock;
    const LocalTime a = clock.Now();
    EXPECT_TRUE(ParseLocalTime(FormatLocalTime(a)));
    EXPECT_LE((clock.Now() - a).count(), 2);
}

}  // namespace
}  // namespace dl::services
