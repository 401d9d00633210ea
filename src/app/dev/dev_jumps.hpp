#pragma once
// The developer dialog's jumps: states a developer wants to reach at once. Each goes through the
// game's own operations (the coin counter, the gem pickup, the power-ups' starts, the run
// controller's crash and revive), so its effects are traced as the game's always are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dl {
class Engine;
}

namespace dl::app {

enum class Jump : std::uint8_t {
    Coins,  // 100 coins: picked up in a run, banked outside one
    Gem,    // a gem, as a gem pickup pays it
    Magnet,
    JetPack,
    HoverBoard,
    Multiplier,
    Inverso,
    SuperJump,
    Crash,   // a head-on hit, unprotected
    Revive,  // the revive offer's button
};

struct JumpControl {
    Jump jump;
    const char* text;  // the control's text, with its name after "##"
};

// Every jump, in the dialog's order.
[[nodiscard]] std::span<const JumpControl> JumpControls() noexcept;

// Makes the jump now; the reason when nothing acted (no run on, no revive offer open …).
std::optional<std::string> Perform(Engine& engine, Jump jump);

}  // namespace dl::app
