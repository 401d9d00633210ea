/*
 * Moves an object's local position, rotation, scale, alpha or opacity between two values over
 * time. TweenTrack holds the timing: Play starts it, Advance moves its progress between 0 and 1,
 * and Value turns that into an eased mix of the two ends. Tween, OpenCloseAnimation and Tweener
 * drive such tracks from LateUpdate and write the result through WriteTweenValue. A track's Play
 * and Advance must be given the same clock, since a step is the difference between two readings.
 * Arrival is reported after the last value is written.
 */
#include "platform/tween.hpp"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <tweeny/easing.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace dl {

namespace {

using Curve = float (*)(float, float, float);
namespace tw = tweeny;

// A row's index is the numeric value of its Ease, and lookups both ways rest on that, so a new
// curve needs its enumerator and its row at the same place.
struct EaseEntry {
    std::string_view name;
    Curve curve;
};

// In the order of Ease.
constexpr std::array<EaseEntry, static_cast<std::size_t>(Ease::Count)> kEases{{
    {"linear", &tw::easing::linearEasing::run<float>},
    {"easeInQuad", &tw::easing::quadraticInEasing::run<float>},
    {"easeOutQuad", &tw::easing::quadraticOutEasing::run<float>},
    {"easeInOutQuad", &tw::easing::quadraticInOutEasing::run<float>},
    {"easeInCubic", &tw::easing::cubicInEasing::run<float>},
    {"easeOutCubic", &tw::easing::cubicOutEasing::run<float>},
    {"easeInOutCubic", &tw::easing::cubicInOutEasing::run<float>},
    {"easeInQuart", &tw::easing::quarticInEasing::run<float>},
    {"easeOutQuart", &tw::easing::quarticOutEasing::run<float>},
    {"easeInOutQuart", &tw::easing::quarticInOutEasing::run<float>},
    {"easeInQuint", &tw::easing::quinticInEasing::run<float>},
    {"easeOutQuint", &tw::easing::quinticOutEasing::run<float>},
    {"easeInOutQuint", &tw::easing::quinticInOutEasing::run<float>},
    {"easeInSine", &tw::easing::sinusoidalInEasing::run<float>},
    {"easeOutSine", &tw::easing::sinusoidalOutEasing::run<float>},
    {"easeInOutSine", &tw::easing::sinusoidalInOutEasing::run<float>},
    {"easeInExpo", &tw::easing::exponentialInEasing::run<float>},
    {"easeOutExpo", &tw::easing::exponentialOutEasing::run<float>},
    {"easeInOutExpo", &tw::easing::exponentialInOutEasing::run<float>},
    {"easeInCirc", &tw::easing::circularInEasing::run<float>},
    {"easeOutCirc", &tw::easing::circularOutEasing::run<float>},
    {"easeInOutCirc", &tw::easing::circularInOutEasing::run<float>},
    {"easeInBack", &tw::easing::backInEasing::run<float>},
    {"easeOutBack", &tw::easing::backOutEasing::run<float>},
    {"easeInOutBack", &tw::easing::backInOutEasing::run<float>},
    {"easeInElastic", &tw::easing::elasticInEasing::run<float>},
    {"easeOutElastic", &tw::easing::elasticOutEasing::run<float>},
    {"easeInOutElastic", &tw::easing::elasticInOutEasing::run<float>},
    {"easeInBounce", &tw::easing::bounceInEasing::run<float>},
    {"easeOutBounce", &tw::easing::bounceOutEasing::run<float>},
    {"easeInOutBounce", &tw::easing::bounceInOutEasing::run<float>},
}};

// A tween whose remaining time is below this has arrived: summed frame steps come out a hair
// short of round numbers.
constexpr double kArrivalSlack = 1e-6;

// Realtime moves on at a time scale of 0, where game time stands still; neither moves in a
// suspended frame.
double ClockNow(Engine& engine, TweenClock clock) {
    const Time& t = engine.time();
    return clock == TweenClock::Realtime ? t.realtimeSinceStartup() : t.time();
}

}  // namespace

std::string_view EaseName(Ease ease) noexcept {
    const auto i = static_cast<std::size_t>(ease);
    return i < kEases.size() ? kEases[i].name : "linear";
}

std::optional<Ease> EaseFromName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kEases.size(); ++i) {
        if (kEases[i].name == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

// Gives the share of the way covered at time t: easeInQuad at 0.5 gives 0.25. Only t is clamped,
// so the back and elastic curves may return values below 0 or above 1.
float EaseValue(Ease ease, float t) noexcept {
    const auto i = static_cast<std::size_t>(ease);
    const Curve curve = i < kEases.size() ? kEases[i].curve : kEases[0].curve;
    // Always on 0..1, mixed by the caller: tweeny's bounce curves are only right from a start of 0.
    return curve(std::clamp(t, 0.0f, 1.0f), 0.0f, 1.0f);
}

// Alpha and Opacity travel in x with y and z at 0, so one vec3 track serves each kind. An object
// without a Widget reads as 1.
glm::vec3 ReadTweenValue(const GameObject& object, TweenKind kind) {
    const Transform& t = object.transform();
    switch (kind) {
        case TweenKind::Position:
            return t.localPosition();
        case TweenKind::Rotation: {
            // The inverse of SetLocalEulerAngles (y, then x, then z).
            float y = 0.0f, x = 0.0f, z = 0.0f;
            // Angles come back in the extraction's own range and may differ from those that were
            // set: a turn of 270 degrees about y reads as -90, and a tween from there to 270 makes
            // a full turn.
            glm::extractEulerAngleYXZ(glm::mat4_cast(t.localRotation()), y, x, z);
            return glm::degrees(glm::vec3(x, y, z));
        }
        case TweenKind::Scale:
            return t.localScale();
        case TweenKind::Alpha: {
            const Widget* w = object.GetComponent<Widget>();
            return glm::vec3(w ? w->color.a : 1.0f, 0.0f, 0.0f);
        }
        case TweenKind::Opacity: {
            const Widget* w = object.GetComponent<Widget>();
            return glm::vec3(w ? w->opacity : 1.0f, 0.0f, 0.0f);
        }
    }
    return glm::vec3(0.0f);
}

void WriteTweenValue(GameObject& object, TweenKind kind, glm::vec3 value) {
    Transform& t = object.transform();
    switch (kind) {
        case TweenKind::Position:
            t.SetLocalPosition(value);
            break;
        case TweenKind::Rotation:
            t.SetLocalEulerAngles(value);
            break;
        case TweenKind::Scale:
            t.SetLocalScale(value);
            break;
        case TweenKind::Alpha:
            if (Widget* w = object.GetComponent<Widget>())
                w->color.a = std::clamp(value.x, 0.0f, 1.0f);
            break;
        case TweenKind::Opacity:
            if (Widget* w = object.GetComponent<Widget>())
                w->opacity = std::clamp(value.x, 0.0f, 1.0f);
            break;
    }
}

// --- TweenTrack ---

void TweenTrack::Play(TweenDirection direction, float delay, double now) noexcept {
    // Progress is left as it stands, so reversing midway goes back from there instead of jumping.
    // Taking `now` as the last reading keeps time before this call out of the first step.
    direction_ = direction;
    delayLeft_ = std::max(0.0, static_cast<double>(delay));
    last_ = now;
    playing_ = true;
}

void TweenTrack::Seek(float progress) noexcept {
    progress_ = std::clamp(static_cast<double>(progress), 0.0, 1.0);
    playing_ = false;
}

bool TweenTrack::Advance(double now) noexcept {
    if (!playing_) return false;
    double dt = std::max(0.0, now - last_);
    last_ = now;
    if (delayLeft_ > 0.0) {
        if (dt + kArrivalSlack < delayLeft_) {
            delayLeft_ -= dt;
            return false;
        }
        // Time beyond the delay goes into the movement: with 0.5 s of delay left, a step of 0.6 s
        // moves the track by 0.1 s, which is 0.05 of progress at a duration of 2 s.
        dt = std::max(0.0, dt - delayLeft_);
        delayLeft_ = 0.0;
    }
    const bool forward = direction_ == TweenDirection::Forward;
    const double length = std::max(0.0, static_cast<double>(duration));
    // A duration of zero or less skips the division and arrives in the first step after the delay.
    if (length > 0.0) progress_ += (forward ? dt : -dt) / length;
    const double remaining = forward ? 1.0 - progress_ : progress_;
    if (length > 0.0 && remaining * length > kArrivalSlack) return false;
    progress_ = forward ? 1.0 : 0.0;
    playing_ = false;
    return true;
}

glm::vec3 TweenTrack::Value() const noexcept {
    // The ends exactly, whatever the curve does near them.
    if (progress_ <= 0.0) return from;
    if (progress_ >= 1.0) return to;
    return from + (to - from) * EaseValue(ease, static_cast<float>(progress_));
}

// --- Tween ---

void Tween::Configure() {
    // Settings are copied when a play or seek starts, so changing them during a run has no effect
    // until the next one.
    track_.from = from;
    track_.to = to;
    track_.duration = duration;
    track_.ease = ease;
}

void Tween::Awake() {
    if (startAtFrom) Seek(0.0f);
}

void Tween::Seek(float progress) {
    Configure();
    track_.Seek(progress);
    WriteTweenValue(gameObject(), kind, track_.Value());
}

void Tween::PlayForward() { Play(TweenDirection::Forward); }
void Tween::PlayReverse() { Play(TweenDirection::Reverse); }

void Tween::Play(TweenDirection direction) {
    // Like a sequence, a tween cannot run on an object that is not in the scene.
    if (!isActiveAndEnabled()) return;
    // Forward from the far end starts over, writing `from` at once even when a delay follows.
    // Otherwise the track goes on from its present progress; reverse at 0 has nowhere to go and
    // arrives in the first step after the delay.
    if (direction == TweenDirection::Forward && !track_.playing() && track_.progress() >= 1.0)
        Seek(0.0f);
    Configure();
    track_.Play(direction, delay, ClockNow(engine(), clock));
}

void Tween::LateUpdate() {
    if (!track_.playing()) return;
    const bool arrived = track_.Advance(ClockNow(engine(), clock));
    // During the delay nothing is written, so other code may still set the value.
    if (!track_.delaying()) WriteTweenValue(gameObject(), kind, track_.Value());
    if (arrived) finished_.Emit(track_.direction());
}

Tween* FindTween(const GameObject& object, TweenKind kind) {
    for (const auto& c : object.components()) {
        if (auto* t = dynamic_cast<Tween*>(c.get()); t && t->kind == kind) return t;
    }
    return nullptr;
}

// --- OpenCloseAnimation ---

void OpenCloseAnimation::Awake() {
    open_ = startOpened;
    track_.from = closed;
    track_.to = opened;
    track_.Seek(open_ ? 1.0f : 0.0f);
    WriteTweenValue(gameObject(), kind, track_.Value());
}

void OpenCloseAnimation::Toggle() { Go(!open_); }

// open_ is the state being headed for, so a call while already opening does not restart the track.
void OpenCloseAnimation::Open() {
    if (!open_) Go(true);
}

void OpenCloseAnimation::Close() {
    if (open_) Go(false);
}

// An inactive object keeps its state. Turning back midway takes only as long as the part already
// covered: at progress 0.25 of a 0.4 s opening, closing takes 0.1 s.
void OpenCloseAnimation::Go(bool open) {
    if (!isActiveAndEnabled()) return;
    open_ = open;
    track_.from = closed;
    track_.to = opened;
    track_.duration = duration;
    track_.ease = ease;
    track_.Play(open ? TweenDirection::Forward : TweenDirection::Reverse, 0.0f,
                ClockNow(engine(), clock));
}

void OpenCloseAnimation::LateUpdate() {
    if (!track_.playing()) return;
    const bool arrived = track_.Advance(ClockNow(engine(), clock));
    WriteTweenValue(gameObject(), kind, track_.Value());
    if (arrived) toggled_.Emit(open_);
}

// --- Tweener ---

void Tweener::Play(GameObject& object, TweenKind kind, TweenTo tween) {
    // On an inactive object the request is dropped and onComplete is not called.
    if (!object.activeInHierarchy()) return;
    Tweener* self = object.GetComponent<Tweener>();
    if (!self) self = &object.AddComponent<Tweener>();
    Slot& slot = self->slots_[static_cast<std::size_t>(kind)];
    // Starts from the value the object has now, so a tween replacing a running one of the same
    // kind does not jump. The replaced one's onComplete is overwritten uncalled; other kinds run
    // on.
    slot.track.from = ReadTweenValue(object, kind);
    slot.track.to = tween.to;
    slot.track.duration = tween.duration;
    slot.track.ease = tween.ease;
    slot.track.Seek(0.0f);
    slot.clock = tween.clock;
    slot.onComplete = std::move(tween.onComplete);
    slot.track.Play(TweenDirection::Forward, tween.delay, ClockNow(object.engine(), tween.clock));
}

void Tweener::Cancel(GameObject& object) {
    if (Tweener* self = object.GetComponent<Tweener>()) self->StopAll();
}

bool Tweener::IsTweening(TweenKind kind) const noexcept {
    return slots_[static_cast<std::size_t>(kind)].track.playing();
}

void Tweener::LateUpdate() {
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        Slot& slot = slots_[k];
        if (!slot.track.playing()) continue;
        const bool arrived = slot.track.Advance(ClockNow(engine(), slot.clock));
        if (!slot.track.delaying())
            WriteTweenValue(gameObject(), static_cast<TweenKind>(k), slot.track.Value());
        if (!arrived) continue;
        // Taken out first: the callback may start the next tween of this kind.
        auto done = std::move(slot.onComplete);
        // A moved-from std::function has no specified content, so it is emptied here. Doing so
        // after the call would wipe out the callback of a tween started inside it.
        slot.onComplete = nullptr;
        if (done) done();
    }
}

// Values stay where the tweens had brought them, and the callbacks are dropped without being
// called.
void Tweener::StopAll() noexcept {
    for (Slot& slot : slots_) {
        slot.track.Stop();
        slot.onComplete = nullptr;
    }
}

}  // namespace dl
