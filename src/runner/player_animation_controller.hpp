#pragma once
// Owns the runner's "Run" animation: played now, or after a delay through named delayed calls
// that one cancel removes.
#include "platform/animator.hpp"
#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl {

class PlayerAnimationController : public Component {
  public:
    static inline PlayerAnimationController* instance = nullptr;
    static constexpr const char* kRequestName = "PlayRunAnimation";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Ends a roll; plays "Run" if the run is Playing.
    void PlayRunAnimation();
    void PlayRunAnimationAfter(float seconds);
    // Removes every pending request.
    void CancelRunAnimation();

    [[nodiscard]] Animator* animator() const noexcept { return animator_; }

  private:
    Animator* animator_ = nullptr;
    ScopedConnection resumed_;
};

}  // namespace dl
