#pragma once
// Tweens of a scene object: its local position (for a widget, its anchored position: the centre
// relative to the parent widget), its rotation as Euler degrees, its scale, or a widget's alpha;
// played forward or in reverse, on real time or on game time, with the standard easing curves.
//
//   Tween               one configured tween on an object, played forward or reversed on request
//                       (the parts of a panel, set up by the scene builders);
//   OpenCloseAnimation  toggles its object between a closed and an opened value;
//   Tweener             one-off "from where it is to there" tweens started by code.
//
// Interface tweens default to real time, so panels keep moving while the game is paused (time
// scale 1e-7). Everything advances in LateUpdate, after the frame's sequences may have started
// it, so a tween started at some moment moves from that moment on. Deactivating or destroying
// the object stops its tweens where they are, without their completion callbacks.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl {

class GameObject;

// The easing curves, by their usual names ("linear", "easeInQuad" ... "easeInOutBounce").
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

[[nodiscard]] std::string_view EaseName(Ease ease) noexcept;
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name) noexcept;
// The curve at t in [0, 1], going from about 0 to about 1 (back and elastic curves leave that
// range on the way; exponential ones stop a hair short of their ends, which tweens hide).
[[nodiscard]] float EaseValue(Ease ease, float t) noexcept;

enum class TweenKind : std::uint8_t {
    Position,  // local position
    Rotation,  // local Euler angles in degrees, so a tween may turn more than half a turn
    Scale,     // local scale
    Alpha,     // x: the alpha of the object's widget colour (fades)
    Opacity,   // x: the opacity of the object's widget and everything in it (panel fades)
};
inline constexpr std::size_t kTweenKindCount = 5;

enum class TweenClock : std::uint8_t { Realtime, GameTime };
enum class TweenDirection : std::int8_t { Reverse = -1, Forward = 1 };

// The object's current value of that kind, and setting it.
[[nodiscard]] glm::vec3 ReadTweenValue(const GameObject& object, TweenKind kind);
void WriteTweenValue(GameObject& object, TweenKind kind, glm::vec3 value);

// The timing of one tween, with no object: progress runs from 0 (`from`) to 1 (`to`) over
// `duration` seconds of whatever clock feeds Advance. Playing in a direction goes on from the
// current progress, so a tween asked to go back mid-way turns around where it is.
class TweenTrack {
  public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float duration = 0.3f;
    Ease ease = Ease::Linear;

    // Heads for the end of `direction`, after `delay` seconds, reading the clock as `now`.
    void Play(TweenDirection direction, float delay, double now) noexcept;
    void Stop() noexcept { playing_ = false; }
    void Seek(float progress) noexcept;
    // Moves on to the clock reading `now`; true on the call where it arrives at its end.
    bool Advance(double now) noexcept;

    [[nodiscard]] glm::vec3 Value() const noexcept;
    [[nodiscard]] double progress() const noexcept { return progress_; }
    [[nodiscard]] bool playing() const noexcept { return playing_; }
    [[nodiscard]] bool delaying() const noexcept { return playing_ && delayLeft_ > 0.0; }
    [[nodiscard]] TweenDirection direction() const noexcept { return direction_; }

  private:
    double progress_ = 0.0;
    double delayLeft_ = 0.0;
    double last_ = 0.0;
    TweenDirection direction_ = TweenDirection::Forward;
    bool playing_ = false;
};

// One tween of one kind, configured on the object (several may sit on one object, one per kind).
// Set the fields before the object is first active (inside Engine::Build, as scene builders do):
// it then waits at `from` for its first play.
class Tween : public Component {
  public:
    TweenKind kind = TweenKind::Position;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float duration = 0.3f;
    float delay = 0.0f;  // before each play, on the tween's clock
    Ease ease = Ease::OutQuad;
    TweenClock clock = TweenClock::Realtime;
    bool startAtFrom = true;

    // From `from` to `to`. A tween that already stands at `to` starts over from `from`, so an
    // entrance always plays whole; one on its way back turns around where it is.
    void PlayForward();
    // Back to `from`, from wherever it is.
    void PlayReverse();
    void Play(TweenDirection direction);
    // Stays where it is.
    void Stop() noexcept { track_.Stop(); }
    // Jumps to a progress (0 = from, 1 = to) at once, and stops.
    void Seek(float progress);

    [[nodiscard]] bool playing() const noexcept { return track_.playing(); }
    [[nodiscard]] double progress() const noexcept { return track_.progress(); }
    [[nodiscard]] TweenDirection direction() const noexcept { return track_.direction(); }
    // When a play arrives at its end, with the direction it played in.
    [[nodiscard]] Sink<TweenDirection> finished() { return finished_.sink(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { track_.Stop(); }

  private:
    void Configure();

    TweenTrack track_;
    Signal<TweenDirection> finished_;
};

// The tween of that kind on the object, or null.
[[nodiscard]] Tween* FindTween(const GameObject& object, TweenKind kind);

// Toggles its object between a closed and an opened value, each toggle animating from where it
// is; the object starts in the state `startOpened` gives.
class OpenCloseAnimation : public Component {
  public:
    TweenKind kind = TweenKind::Scale;
    glm::vec3 closed{0.0f};
    glm::vec3 opened{1.0f};
    float duration = 0.3f;
    Ease ease = Ease::OutQuad;
    TweenClock clock = TweenClock::Realtime;
    bool startOpened = false;

    // Opens when closed or closing, closes when opened or opening.
    void Toggle();
    void Open();
    void Close();
    // The state it is in or on its way to.
    [[nodiscard]] bool isOpen() const noexcept { return open_; }
    [[nodiscard]] bool playing() const noexcept { return track_.playing(); }
    // When a toggle arrives: true once opened, false once closed.
    [[nodiscard]] Sink<bool> toggled() { return toggled_.sink(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { track_.Stop(); }

  private:
    void Go(bool open);

    TweenTrack track_;
    Signal<bool> toggled_;
    bool open_ = false;
};

// A one-off tween from the object's current value.
struct TweenTo {
    glm::vec3 to{0.0f};
    float duration = 0.3f;
    Ease ease = Ease::Linear;
    float delay = 0.0f;
    TweenClock clock = TweenClock::Realtime;
    // Called when it arrives (not when it is replaced, cancelled or its object goes away).
    std::function<void()> onComplete;
};

// Runs the one-off tweens of its object, one per kind; added to the object on first use.
class Tweener : public Component {
  public:
    // Each replaces a one-off tween of the same kind still running on the object. Nothing
    // happens on an object that is not active.
    static void Move(GameObject& object, TweenTo tween) {
        Play(object, TweenKind::Position, std::move(tween));
    }
    static void Rotate(GameObject& object, TweenTo tween) {
        Play(object, TweenKind::Rotation, std::move(tween));
    }
    static void Scale(GameObject& object, TweenTo tween) {
        Play(object, TweenKind::Scale, std::move(tween));
    }
    static void Fade(GameObject& object, TweenTo tween) {
        Play(object, TweenKind::Alpha, std::move(tween));
    }
    static void FadeAll(GameObject& object, TweenTo tween) {
        Play(object, TweenKind::Opacity, std::move(tween));
    }
    static void Play(GameObject& object, TweenKind kind, TweenTo tween);
    // Stops the object's one-off tweens where they are.
    static void Cancel(GameObject& object);

    [[nodiscard]] bool IsTweening(TweenKind kind) const noexcept;

    void LateUpdate() override;
    void OnDisable() override { StopAll(); }

  private:
    void StopAll() noexcept;

    struct Slot {
        TweenTrack track;
        TweenClock clock = TweenClock::Realtime;
        std::function<void()> onComplete;
    };
    std::array<Slot, kTweenKindCount> slots_;
};

}  // namespace dl
