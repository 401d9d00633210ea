#pragma once
// Whether the application is in the foreground. The window reports focus changes here (headless
// runs and tests call it directly); listeners hear only real changes, so a window that reports
// "focused" at start-up does not count as a return to the foreground.
#include "platform/signal.hpp"

namespace dl::services {

class AppFocus {
  public:
    void OnApplicationFocus(bool hasFocus) {
        if (hasFocus == hasFocus_) return;
        hasFocus_ = hasFocus;
        changed_.Emit(hasFocus);
    }
    [[nodiscard]] bool hasFocus() const noexcept { return hasFocus_; }
    [[nodiscard]] Sink<bool> focusChanged() { return changed_.sink(); }

  private:
    bool hasFocus_ = true;
    Signal<bool> changed_;
};

}  // namespace dl::services
