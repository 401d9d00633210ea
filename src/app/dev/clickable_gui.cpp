/*
 * Draws a button or checkbox through the wrapped gui first, then lets a scripted request of the
 * same name count as a click. A request serves one control, and those left when the pass is
 * destroyed are traced and dropped.
 */
#include "app/dev/clickable_gui.hpp"

#include <algorithm>

#include "platform/trace.hpp"

namespace dl::app {

std::string_view ControlName(std::string_view text) noexcept {
    const auto hashes = text.find("##");
    // "Jump##superjump" gives "superjump".
    return hashes == std::string_view::npos ? text : text.substr(hashes + 2);
}

ClickableGui::~ClickableGui() {
    for (const std::string& name : wanted_)
        trace_.Event("dev", {{"control", name}, {"ignored", "no such control is shown"}});
    wanted_.clear();
}

bool ClickableGui::Take(std::string_view name) {
    const auto it = std::find(wanted_.begin(), wanted_.end(), name);
    if (it == wanted_.end()) return false;
    wanted_.erase(it);
    return true;
}

bool ClickableGui::Button(std::string_view text, float width) {
    const std::string_view name = ControlName(text);
    bool clicked = inner_.Button(text, width);
    if (Take(name)) clicked = true;
    if (clicked) trace_.Event("dev", {{"control", name}});
    return clicked;
}

bool ClickableGui::Checkbox(std::string_view text, bool value) {
    const std::string_view name = ControlName(text);
    bool now = inner_.Checkbox(text, value);
    // Flips the value passed in, not the result, so a hand click in the same pass does not cancel
    // the script's.
    if (Take(name)) now = !value;
    if (now != value) trace_.Event("dev", {{"control", name}, {"on", now}});
    return now;
}

}  // namespace dl::app
