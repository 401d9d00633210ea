#pragma once
// What the player did this frame: the primary pointer, touches with tap counts, and keys. Fed by
// the window, by an --input script or by a bot before each frame; read by the game during it.
#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class Key : std::uint8_t {
    Space,
    Escape,
    Left,
    Right,
    Up,
    Down,
    F12,
    Backspace,
    Enter,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    // The developer aids' keys (with --dev): the dialog, the free camera, the multi-camera shot.
    F1,
    F2,
    F11,
    // A gamepad's buttons, as GLFW's standard mapping names them; the stick leaning past half way
    // counts as the d-pad.
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadX,
    PadStart,
    Count
};

// "space", "escape", "left", ..., "f12", "backspace", "enter", a single letter, "f1", "f2",
// "f11", or a gamepad button ("pad-up", "pad-down", "pad-left", "pad-right", "pad-a", "pad-b",
// "pad-x", "pad-start"); nullopt for anything else.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);
[[nodiscard]] std::string_view KeyName(Key key);
[[nodiscard]] constexpr bool IsGamepadKey(Key key) noexcept {
    return key >= Key::PadUp && key < Key::Count;
}

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
  public:
    // Screen positions are pixels of the reference screen, origin at the bottom left, y up.
    static constexpr float kScreenWidth = 576.0f;
    static constexpr float kScreenHeight = 1024.0f;

    // Clears this frame's edges (downs, ups, touches); held state carries over.
    void BeginFrame();

    void PointerDown(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void PointerMove(glm::vec2 position) { pointer_ = position; }
    void AddTouch(Touch touch) { touches_.push_back(touch); }
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Text typed this frame, UTF-8, in the order it was typed (what a focused text field takes).
    void AddText(std::string_view utf8) { text_.append(utf8); }

    [[nodiscard]] bool GetMouseButtonDown(int button) const noexcept {
        return button == 0 && pointerDown_;
    }
    [[nodiscard]] bool GetMouseButtonUp(int button) const noexcept {
        return button == 0 && pointerUp_;
    }
    [[nodiscard]] bool GetMouseButton(int button) const noexcept {
        return button == 0 && pointerHeld_;
    }
    [[nodiscard]] glm::vec2 mousePosition() const noexcept { return pointer_; }

    [[nodiscard]] int touchCount() const noexcept { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int i) const {
        return touches_.at(static_cast<std::size_t>(i));
    }

    // Takes this frame's press of `key` away from the game, for a developer aid that uses the key
    // itself; whether it is held stays as it was.
    void TakeKeyDown(Key key) noexcept { down_[Index(key)] = false; }

    [[nodiscard]] bool GetKeyDown(Key key) const noexcept { return down_[Index(key)]; }
    [[nodiscard]] bool GetKey(Key key) const noexcept { return held_[Index(key)]; }
    [[nodiscard]] const std::string& inputString() const noexcept { return text_; }

  private:
    static std::size_t Index(Key key) noexcept { return static_cast<std::size_t>(key); }

    glm::vec2 pointer_{kScreenWidth / 2, kScreenHeight / 2};
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    std::vector<Touch> touches_;
    std::string text_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace dl
