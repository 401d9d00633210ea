#pragma once
// When things happen from launch in a headless run: the splash shows 3 s and fades for 1 s, the
// loading screen covers the menu for 5 s, and play runs a 3-2-1 countdown of 0.7 s a digit.
#include <sstream>
#include <string>

namespace dl::test {

inline constexpr double kMenuShownAt = 9.0;
inline constexpr double kCountdownSeconds = 2.1;
// The consent dialog shows as the menu first starts and holds the game clock at 0 until it is
// answered: a script that plays answers it (No: never asked again) a few frames after the menu
// starts, before its `start`.
inline constexpr double kConsentAt = kMenuShownAt + 0.08;
inline constexpr const char* kAnswerConsent = "press ConsentNo";
// A script's `start` a little after the menu shows, and when its run begins.
inline constexpr double kStartAt = kMenuShownAt + 0.1;
// With no advert card between play and the countdown (--ads none, or the card closed at once).
inline constexpr double kRunStartsAt = kStartAt + kCountdownSeconds;
// Play's interstitial suspends the game this long when adverts are on.
inline constexpr double kPlayCardSeconds = 3.0;

// The consent's answer, "T start\n" at kStartAt, then `rest`.
inline std::string StartScript(const std::string& rest = "") {
    std::ostringstream s;
    s << kConsentAt << " " << kAnswerConsent << "\n" << kStartAt << " start\n" << rest;
    return s.str();
}

}  // namespace dl::test
