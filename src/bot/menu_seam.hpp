#pragma once
// How the bot starts a run from the menu: the one place that knows what "play" is.
#include <optional>
#include <string>

namespace dl {
class Engine;
}

namespace dl::bot {

// The script action that presses play, if play can be pressed now; nothing while it cannot, so
// the bot never gives an input that would be ignored.
[[nodiscard]] std::optional<std::string> PlayAction(Engine& engine);

}  // namespace dl::bot
