#include "menus/elements_animation.hpp"

#include "core/comfort_settings.hpp"
#include "platform/engine.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace dl {

namespace {

// A frame that lands this close before a step's time plays the step: summed frame steps and
// float delays (0.1 is not exact in binary) come out a hair off round numbers.
constexpr double kOnTime = 1e-4;

std::string_view MotionName(ElementsAnimation::Tweens t) {
    switch (t) {
        case ElementsAnimation::Tweens::Position:
            return "position";
        case ElementsAnimation::Tweens::Rotation:
            return "rotation";
        case ElementsAnimation::Tweens::Scale:
            return "scale";
        case ElementsAnimation::Tweens::None:
            break;
    }
    return "none";
}

void SetOpacity(GameObject& part, float opacity) {
    if (auto* w = part.GetComponent<Widget>()) w->opacity = opacity;
}

}  // namespace

void ElementsAnimation::FunctionsAfterAnimation::Invoke() const {
    // A callback may bind or unbind others; this call runs the list as it was.
    const auto calls = calls_;
    for (const auto& fn : calls) {
        if (fn) fn();
    }
}

void ElementsAnimation::EnableTweens() {
    if (tweenSelection != Tweens::None)
        engine().trace().Event(
            "entrance",
            {{"panel", gameObject().name()},
             {"motion", CurrentComfort().reducedMotion ? "fade" : MotionName(tweenSelection)}});
    StartCoroutine(StartTweens());
}

void ElementsAnimation::OnDisable() {
    for (const ObjectRef& ref : tweens) {
        if (GameObject* part = ref.get()) {
            if (auto* t = part->GetComponent<Tweener>(); t && t->IsTweening(TweenKind::Opacity))
                Tweener::Cancel(*part);
            SetOpacity(*part, 1.0f);
        }
    }
}
void ElementsAnimation::DisableTweens() { StartCoroutine(ResetTweens()); }
void ElementsAnimation::EnableAnimation() { StartCoroutine(StartAnimation()); }

void ElementsAnimation::ResetTweenAnimation() {
    for (std::size_t i = 0; i < tweens.size(); ++i) PlayStep(Step::Reverse, i);
}

void ElementsAnimation::ResetAnimation() {
    for (std::size_t i = 0; i < elements.size(); ++i) PlayStep(Step::Toggle, i);
}

Task ElementsAnimation::StartTweens() { return Steps(Step::Forward); }
Task ElementsAnimation::ResetTweens() { return Steps(Step::Reverse); }
Task ElementsAnimation::StartAnimation() { return Steps(Step::Toggle); }

Task ElementsAnimation::Steps(Step step) {
    Time& time = engine().time();
    // Each step is due its delay after the previous step was due, not after the frame that
    // played it, so frame lengths do not add up along a long panel.
    double due = time.realtimeSinceStartup();
    for (std::size_t i = 0; i < (step == Step::Toggle ? elements.size() : tweens.size()); ++i) {
        due += static_cast<double>(DelayAt(i));
        const double wait = due - time.realtimeSinceStartup();
        if (wait > kOnTime) co_await WaitForSecondsRealtime{static_cast<float>(wait - kOnTime)};
        PlayStep(step, i);
    }
    if (step == Step::Forward) functionsAfterAnimation.Invoke();
}

void ElementsAnimation::PlayStep(Step step, std::size_t i) const {
    const ObjectRef& ref = step == Step::Toggle ? elements[i] : tweens[i];
    GameObject* part = ref.get();
    if (!part) return;
    if (step == Step::Toggle) {
        if (auto* toggle = part->GetComponent<OpenCloseAnimation>()) toggle->Toggle();
        return;
    }
    TweenKind kind = TweenKind::Position;
    switch (tweenSelection) {
        case Tweens::None:
            return;
        case Tweens::Position:
            kind = TweenKind::Position;
            break;
        case Tweens::Rotation:
            kind = TweenKind::Rotation;
            break;
        case Tweens::Scale:
            kind = TweenKind::Scale;
            break;
    }
    Tween* tween = FindTween(*part, kind);
    if (!tween) return;
    if (CurrentComfort().reducedMotion) {
        FadeStep(step, *part, *tween);
        return;
    }
    // A part a faded exit left see-through moves in whole.
    if (auto* w = part->GetComponent<Widget>(); w && w->opacity < 1.0f) {
        Tweener::Cancel(*part);
        w->opacity = 1.0f;
    }
    tween->Play(step == Step::Forward ? TweenDirection::Forward : TweenDirection::Reverse);
}

void ElementsAnimation::FadeStep(Step step, GameObject& part, Tween& tween) {
    TweenTo fade;
    fade.duration = tween.duration;
    fade.delay = tween.delay;
    fade.clock = tween.clock;
    fade.ease = Ease::OutQuad;
    if (step == Step::Forward) {
        // Where the entrance would end, from see-through to whole.
        tween.Seek(1.0f);
        SetOpacity(part, 0.0f);
        fade.to = glm::vec3(1.0f);
    } else {
        // It stays where it stands and fades out.
        fade.to = glm::vec3(0.0f);
    }
    Tweener::FadeAll(part, std::move(fade));
}

float ElementsAnimation::DelayAt(std::size_t i) const noexcept {
    // Too short a list is a scene mistake; the missing steps simply do not wait.
    return i < animationDelays.size() ? animationDelays[i] : 0.0f;
}

}  // namespace dl
