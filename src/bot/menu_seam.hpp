#pragma once
// How the bot gets from the menu into a run: the one place that knows the menu's buttons. It
// answers what stands in the way first (the consent dialog, a daily gift, the rate-us prompt), the
// way a player taps through them, then presses play.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {
class Engine;
class Button;
}  // namespace dl

namespace dl::bot {

// The scene's buttons, found in one pass for all the questions a frame asks of them: a pass goes
// over every object, pooled ones included, so it is not to be made once per name.
class Buttons {
  public:
    void Find(const Engine& engine);
    // Whether the button of this name (or bound to this operation) can be pressed now: the first
    // live one found by that name is on screen and takes presses.
    [[nodiscard]] bool CanPress(std::string_view name) const;

  private:
    std::vector<Button*> all_;  // kept for its room
};

// The script action that answers a dialog on screen, if one is up.
[[nodiscard]] std::optional<std::string> DismissAction(const Buttons& buttons);
// The script action that presses play, if play can be pressed now; nothing while it cannot, so
// the bot never gives an input that would be ignored.
[[nodiscard]] std::optional<std::string> PlayAction(const Buttons& buttons);

}  // namespace dl::bot
