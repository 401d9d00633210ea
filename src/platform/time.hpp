#pragma once
// The game clock. Real time comes from whoever drives the frames (the window's clock, or the
// fixed step of --headless and the tests); game time is real time times the time scale.
#include <cstdint>

namespace dl {

class Time {
  public:
    // Longest game-time step of one frame, so a stall does not turn into a huge leap.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    [[nodiscard]] float timeScale() const noexcept { return timeScale_; }
    void SetTimeScale(float scale) noexcept { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // This frame's game-time step and real-time step, in seconds.
    // Inside a physics step this is the step's length, as FixedUpdate expects.
    [[nodiscard]] float deltaTime() const noexcept {
        return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_);
    }
    void SetInFixedStep(bool on) noexcept { inFixedStep_ = on; }
    [[nodiscard]] float unscaledDeltaTime() const noexcept {
        return static_cast<float>(unscaledDeltaTime_);
    }
    // Game time since start-up (the sum of the game-time steps).
    [[nodiscard]] double time() const noexcept { return time_; }
    // Real time since start-up.
    [[nodiscard]] double realtimeSinceStartup() const noexcept { return realtime_; }

    [[nodiscard]] float fixedDeltaTime() const noexcept { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float step) noexcept {
        if (step > 0.0f) fixedDeltaTime_ = step;
    }
    [[nodiscard]] std::int64_t frameCount() const noexcept { return frameCount_; }

    // Real seconds since launch, counting on while the game is suspended: the clock of what runs
    // around the game (scripts, a full-screen advert's countdown, --seconds). Equal to
    // realtimeSinceStartup until the game is first suspended.
    [[nodiscard]] double appTime() const noexcept { return appTime_; }

    // Advances both clocks by one frame of `realStep` seconds.
    void BeginFrame(double realStep) noexcept {
        if (realStep < 0.0) realStep = 0.0;
        unscaledDeltaTime_ = realStep;
        const double capped = realStep < kMaximumDeltaTime ? realStep : kMaximumDeltaTime;
        deltaTime_ = capped * static_cast<double>(timeScale_);
        realtime_ += realStep;
        appTime_ += realStep;
        time_ += deltaTime_;
        ++frameCount_;
    }

    // A frame in which the game is suspended, as an app under a full-screen advert is: neither
    // of the game's clocks moves, only the app's.
    void BeginSuspendedFrame(double realStep) noexcept {
        if (realStep > 0.0) appTime_ += realStep;
    }

  private:
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double realtime_ = 0.0;
    double appTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace dl
