#pragma once
// How the bot gets from the menu into a run: the one place that knows the menu's buttons. It
// answers what stands in the way first (the consent dialog, a daily gift, the rate-us prompt), the
// way a player taps through them, then presses play.
#include <optional>
#include <string>

namespace dl {
class Engine;
}

namespace dl::bot {

// The script action that answers a dialog on screen, if one is up.
[[nodiscard]] std::optional<std::string> DismissAction(Engine& engine);
// The script action that presses play, if play can be pressed now; nothing while it cannot, so
// the bot never gives an input that would be ignored.
[[nodiscard]] std::optional<std::string> PlayAction(Engine& engine);

}  // namespace dl::bot
