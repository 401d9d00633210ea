#pragma once
// Turns finger strokes (and the player's keys, the arrows and a gamepad) into the runner's four
// commands, and a double tap or the hoverboard key into the hoverboard.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

#include "platform/component.hpp"

namespace dl {

class Balances;
class Log;
class PlayerPowerManager;

enum class SwipeDirection : std::int32_t { Up = 0, Left = 1, Right = 2, Down = 3 };

[[nodiscard]] std::string_view ToString(SwipeDirection d) noexcept;

// The stroke decision: nullopt for a tap (under 20 px) or for the dead sector between 45 and 67.5
// degrees down-left, which is written to `log` at error level.
[[nodiscard]] std::optional<SwipeDirection> DecideStroke(glm::vec2 start, glm::vec2 end, Log* log);

class SwipeControl : public Component {
  public:
    static constexpr float kMinStroke = 20.0f;
    static constexpr int kDoubleTap = 2;

    glm::vec2 touchStartingPos{0.0f};
    glm::vec2 touchEndingPos{0.0f};
    // What the scene hands over: the balances' owner, whose hoverboard stock a double tap and the
    // hoverboard key need; none reads as no hoverboards.
    const Balances* balances = nullptr;
    // ... and the power-ups of its scene, whose flags hold the hoverboard back and reverse the
    // strokes, and which start the hoverboard; none reads as no power-up on and no hoverboard.
    PlayerPowerManager* powers = nullptr;

    void Update() override;
    // One command to the runner, reversed while the inverso power-up is on.
    void Swiped(SwipeDirection direction);

  private:
    [[nodiscard]] int HoverCount() const;
    [[nodiscard]] bool PowerUpOn() const;
    [[nodiscard]] bool InversoOn() const;
    void StartHoverboard();
};

}  // namespace dl
