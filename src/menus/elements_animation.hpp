#pragma once
// A panel's staggered entrance and exit: its parts slide, turn or grow in one after another and
// leave the same way, each part's tween played backwards. The tweens themselves (values, length,
// easing) sit on the parts (platform/tween.hpp); this picks which play, which way, in which order
// and after which real-time delays, so a panel keeps its pace while the game is paused. With the
// player's reduced motion on, the parts do not move, turn or grow: they stand where their tweens
// end and fade in and out instead.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/panel_tweens.hpp"
#include "platform/task.hpp"

namespace dl {

class Tween;

class ElementsAnimation : public PanelTweens {
  public:
    enum class Tweens : std::uint8_t { None = 0, Position = 1, Rotation = 2, Scale = 3 };

    // Parameterless callbacks bound by the scene.
    class FunctionsAfterAnimation {
      public:
        void AddListener(std::function<void()> fn) { calls_.push_back(std::move(fn)); }
        void RemoveAllListeners() { calls_.clear(); }
        void Invoke() const;
        [[nodiscard]] std::size_t size() const noexcept { return calls_.size(); }

      private:
        std::vector<std::function<void()>> calls_;
    };

    // Objects carrying an OpenCloseAnimation, toggled by EnableAnimation / ResetAnimation.
    std::vector<ObjectRef> elements;
    // Entry i is waited (real seconds, from the step before) before element or tween i plays.
    std::vector<float> animationDelays;
    // Objects carrying a Tween of the kind tweenSelection names.
    std::vector<ObjectRef> tweens;
    Tweens tweenSelection = Tweens::None;
    // Invoked once the entrance has started its last tween (not when it has finished).
    FunctionsAfterAnimation functionsAfterAnimation;

    // Entrance: each tween forward, in list order, with the delays; then the callbacks.
    void EnableTweens() override;
    // Exit: each tween in reverse, in list order, with the delays.
    void DisableTweens() override;
    // Immediate exit: every tween in reverse at once, before this returns.
    void ResetTweenAnimation() override;
    // Each element's open/close animation toggled, in list order, with the delays.
    void EnableAnimation();
    // Every element toggled at once.
    void ResetAnimation();

    // The timed sequences behind the delayed operations, on real time.
    Task StartTweens();
    Task ResetTweens();
    Task StartAnimation();

    // A panel that is hidden after a faded exit is whole again when next shown.
    void OnDisable() override;

  private:
    enum class Step : std::uint8_t { Forward, Reverse, Toggle };
    Task Steps(Step step);
    void PlayStep(Step step, std::size_t i) const;
    static void FadeStep(Step step, GameObject& part, Tween& tween);
    [[nodiscard]] float DelayAt(std::size_t i) const noexcept;
};

}  // namespace dl
