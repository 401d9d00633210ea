/*
 * Translates between keys, actions and the names kept in the settings store. The position of an
 * action in the enum indexes both the bindings and the table of stored keys, so defaults, reading
 * and writing all walk the same order. Read builds a table in which no key appears twice, and Bind
 * keeps it so by swapping. ActionOf looks through the bound keys before the arrows, and Describe
 * asks it whether an arrow still belongs to an action.
 */
#include "core/key_bindings.hpp"

#include <string>

#include "core/stored_keys.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl {

namespace {

// Must keep the order of Action, because entries are found by the action's number. A changed order
// would load and save keys under another action's name.
constexpr std::array<StringKey, kActionCount> kStored{keys::KeyLeft,       keys::KeyRight,
                                                      keys::KeyJump,       keys::KeyRoll,
                                                      keys::KeyHoverboard, keys::KeyPause};

// Written out for an unbound action, because an absent entry would read back as the default key.
constexpr std::string_view kNoKey = "none";

// The arrow that moves like each action, where there is one.
std::optional<Key> ArrowOf(Action action) noexcept {
    switch (action) {
        case Action::Left:
            return Key::Left;
        case Action::Right:
            return Key::Right;
        case Action::Jump:
            return Key::Up;
        case Action::Roll:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

std::string Capitalised(std::string_view name) {
    std::string s(name);
    // Changes only a first letter from a to z, so "space" becomes "Space" and a digit or sign
    // stays as it is.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

std::string_view ActionLabel(Action action) noexcept {
    switch (action) {
        case Action::Left:
            return "Left";
        case Action::Right:
            return "Right";
        case Action::Jump:
            return "Jump";
        case Action::Roll:
            return "Roll";
        case Action::Hoverboard:
            return "Hoverboard";
        case Action::Pause:
        case Action::Count:
            break;
    }
    // Count is not a real action but shares this label, so every path returns text.
    return "Pause";
}

bool IsBindable(Key key) noexcept {
    switch (key) {
        case Key::Escape:
        case Key::F12:
        case Key::Enter:
        case Key::Backspace:
        case Key::Count:
            return false;
        default:
            return !IsGamepadKey(key);
    }
}

std::optional<Action> ActionOfPad(Key key) noexcept {
    switch (key) {
        case Key::PadLeft:
            return Action::Left;
        case Key::PadRight:
            return Action::Right;
        case Key::PadUp:
        case Key::PadA:
            return Action::Jump;
        case Key::PadDown:
        case Key::PadB:
            return Action::Roll;
        case Key::PadX:
            return Action::Hoverboard;
        case Key::PadStart:
            return Action::Pause;
        default:
            return std::nullopt;
    }
}

KeyBindings KeyBindings::Defaults() noexcept {
    KeyBindings b;
    for (std::size_t i = 0; i < kActionCount; ++i) b.keys_[i] = KeyFromName(kStored[i].fallback);
    return b;
}

// Actions are read in enum order and the earlier one keeps a disputed key. If Left is stored as
// "d" and Right is absent, Right reads its default "d", finds it taken, finds the fallback taken
// as well, and ends up unbound.
KeyBindings KeyBindings::Read(const Prefs& prefs, Log* log) {
    const KeyBindings defaults = Defaults();
    KeyBindings b;
    // Sees only the actions read so far; the later ones are still empty, and an empty entry equals
    // no key.
    auto taken = [&b](Key k) {
        for (const auto& bound : b.keys_)
            if (bound == k) return true;
        return false;
    };
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const StringKey& stored = kStored[i];
        const std::string name = stored.Read(prefs);
        if (name == kNoKey) continue;
        const std::optional<Key> key = KeyFromName(name);
        std::string problem;
        if (!key) {
            problem = "is not a key";
        } else if (!IsBindable(*key)) {
            problem = "cannot be bound";
        } else if (taken(*key)) {
            problem = "is already bound to another action";
        } else {
            b.keys_[i] = key;
            continue;
        }
        const std::optional<Key> fallback = defaults.keys_[i];
        // The default needs its own check, since an earlier action may have been given that key.
        const bool free = fallback && !taken(*fallback);
        if (free) b.keys_[i] = fallback;
        if (log)
            log->Error("settings store: " + std::string(stored.name) + " \"" + name + "\" " +
                       problem + "; " +
                       (free ? "using \"" + std::string(KeyName(*fallback)) + "\"" : "unbound"));
    }
    return b;
}

// Bound keys are searched first so that a rebound arrow loses its usual move: with Jump on the
// left arrow, that arrow gives Jump, not Left.
std::optional<Action> KeyBindings::ActionOf(Key key) const noexcept {
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (keys_[i] == key) return static_cast<Action>(i);
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (ArrowOf(static_cast<Action>(i)) == key) return static_cast<Action>(i);
    return std::nullopt;
}

std::string KeyBindings::Describe(Action action) const {
    std::string s = keys_[static_cast<std::size_t>(action)]
                        ? Capitalised(KeyName(*keys_[static_cast<std::size_t>(action)]))
                        : "-";
    const std::optional<Key> arrow = ArrowOf(action);
    // The arrow is added only while it still plays this action and is not the bound key itself.
    // Jump on W gives "W / Up", Jump on the up arrow gives "Up", and an unbound Jump gives "- /
    // Up".
    if (arrow && ActionOf(*arrow) == action && KeyOf(action) != arrow)
        s += " / " + Capitalised(KeyName(*arrow));
    return s;
}

bool KeyBindings::Bind(Action action, Key key) noexcept {
    if (!IsBindable(key)) return false;
    const std::size_t a = static_cast<std::size_t>(action);
    for (std::size_t i = 0; i < kActionCount; ++i) {
        // Runs before keys_[a] is overwritten, as the other action needs the old key. From the
        // defaults, giving S to Jump moves Roll to W. If this action had no key, the other one
        // becomes unbound.
        if (i != a && keys_[i] == key) keys_[i] = keys_[a];
    }
    keys_[a] = key;
    return true;
}

void KeyBindings::Write(Prefs& prefs) const {
    for (std::size_t i = 0; i < kActionCount; ++i)
        kStored[i].Write(prefs, keys_[i] ? KeyName(*keys_[i]) : kNoKey);
}

}  // namespace dl
