/*
 * Loads the player's comfort settings, checking the stored numbers, then keeps the copy in memory,
 * the store and the listeners in step. Awake fills the copy; after that each setter drops a value
 * already in force, updates the copy, writes the store and ends in Changed, which traces and
 * announces. Reduced motion has a second copy in the engine's FigureMotion context, set at load
 * and on change.
 */
#include "core/comfort_settings.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/visual.hpp"

namespace dl {

namespace {

const LaunchReset launchReset{[] { ComfortSettings::instance = nullptr; }};

bool IsTextSize(int percent) {
    return std::ranges::find(Comfort::kTextSizes, percent) != std::end(Comfort::kTextSizes);
}

// A null `log` makes the fallback silent. A bad value is not replaced in the store, so it is met
// again at the next read unless a setter has written that key.
int ReadChecked(const Prefs& prefs, const IntKey& key, bool (*valid)(int), Log* log) {
    const int v = key.Read(prefs);
    if (valid(v)) return v;
    if (log)
        log->Error("settings store: " + std::string(key.name) + " " + std::to_string(v) +
                   " is out of range; using " + std::to_string(key.fallback));
    return key.fallback;
}

bool IsVolume(int v) { return v >= 0 && v <= 100; }
bool IsFlag(int v) { return v == 0 || v == 1; }

}  // namespace

int Comfort::NextTextSize() const noexcept {
    const auto* it = std::ranges::find(kTextSizes, textSize);
    // The end test must come before the increment, as stepping past the end is undefined. 100
    // gives 125, 125 gives 150, and 150 wraps to 100; so does a size not in the table, such as
    // 110.
    if (it == std::end(kTextSizes) || ++it == std::end(kTextSizes)) return kTextSizes[0];
    return *it;
}

Comfort ReadComfort(const Prefs& prefs, Log* log) {
    Comfort c;
    c.musicVolume = ReadChecked(prefs, keys::MusicVolume, IsVolume, log);
    c.effectsVolume = ReadChecked(prefs, keys::EffectsVolume, IsVolume, log);
    c.reducedMotion = ReadChecked(prefs, keys::ReducedMotion, IsFlag, log) == 1;
    c.highContrast = ReadChecked(prefs, keys::HighContrast, IsFlag, log) == 1;
    c.textSize = ReadChecked(prefs, keys::TextSize, IsTextSize, log);
    c.leftHanded = ReadChecked(prefs, keys::LeftHanded, IsFlag, log) == 1;
    c.bindings = KeyBindings::Read(prefs, log);
    return c;
}

std::string_view ToString(ComfortSetting setting) noexcept {
    switch (setting) {
        case ComfortSetting::MusicVolume:
            return "musicVolume";
        case ComfortSetting::EffectsVolume:
            return "effectsVolume";
        case ComfortSetting::ReducedMotion:
            return "reducedMotion";
        case ComfortSetting::HighContrast:
            return "highContrast";
        case ComfortSetting::TextSize:
            return "textSize";
        case ComfortSetting::LeftHanded:
            return "leftHanded";
        case ComfortSetting::Bindings:
            break;
    }
    return "bindings";
}

void ComfortSettings::Awake() {
    instance = this;
    // Loading announces nothing, so a listener has to read the starting values itself.
    values_ = ReadComfort(engine().prefs(), &engine().log());
    engine().Context<FigureMotion>().reduced = values_.reducedMotion;
    TraceValues("loaded");
}

void ComfortSettings::OnDestroy() {
    // Another ComfortSettings may have taken the pointer in its own Awake by now; clearing it then
    // would send CurrentComfort back to the defaults.
    if (instance == this) instance = nullptr;
}

void ComfortSettings::SetMusicVolume(int percent) {
    // Clamped before the comparison, so asking for 130 at a volume of 100 returns without a write
    // or an event.
    percent = std::clamp(percent, 0, 100);
    if (percent == values_.musicVolume) return;
    values_.musicVolume = percent;
    keys::MusicVolume.Write(engine().prefs(), percent);
    Changed(ComfortSetting::MusicVolume);
}

void ComfortSettings::SetEffectsVolume(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == values_.effectsVolume) return;
    values_.effectsVolume = percent;
    keys::EffectsVolume.Write(engine().prefs(), percent);
    Changed(ComfortSetting::EffectsVolume);
}

void ComfortSettings::SetReducedMotion(bool on) {
    if (on == values_.reducedMotion) return;
    values_.reducedMotion = on;
    engine().Context<FigureMotion>().reduced = on;
    keys::ReducedMotion.Write(engine().prefs(), on ? 1 : 0);
    Changed(ComfortSetting::ReducedMotion);
}

void ComfortSettings::SetHighContrast(bool on) {
    if (on == values_.highContrast) return;
    values_.highContrast = on;
    keys::HighContrast.Write(engine().prefs(), on ? 1 : 0);
    Changed(ComfortSetting::HighContrast);
}

void ComfortSettings::SetTextSize(int percent) {
    if (!IsTextSize(percent) || percent == values_.textSize) return;
    values_.textSize = percent;
    keys::TextSize.Write(engine().prefs(), percent);
    Changed(ComfortSetting::TextSize);
}

void ComfortSettings::SetLeftHanded(bool on) {
    if (on == values_.leftHanded) return;
    values_.leftHanded = on;
    keys::LeftHanded.Write(engine().prefs(), on ? 1 : 0);
    Changed(ComfortSetting::LeftHanded);
}

bool ComfortSettings::Bind(Action action, Key key) {
    // Works on a copy, so a refused key leaves the bindings in force untouched. A request that
    // alters nothing still counts as success, without a write.
    KeyBindings b = values_.bindings;
    if (!b.Bind(action, key)) return false;
    if (b == values_.bindings) return true;
    values_.bindings = b;
    b.Write(engine().prefs());
    Changed(ComfortSetting::Bindings);
    return true;
}

void ComfortSettings::Changed(ComfortSetting setting) {
    // Traced before the listeners run, so if one of them changes another setting, the events keep
    // the order of the changes.
    TraceValues(ToString(setting));
    changed_.Emit(setting);
}

void ComfortSettings::TraceValues(std::string_view cause) {
    Trace& trace = engine().trace();
    if (!trace.enabled()) return;
    // Indexed by the action's number in the loop below, so the names must stay in the order of
    // Action.
    static constexpr std::string_view kKeyFields[kActionCount] = {
        "keyLeft", "keyRight", "keyJump", "keyRoll", "keyHoverboard", "keyPause"};
    std::vector<TraceField> fields{
        {"changed", cause},
        {"musicVolume", values_.musicVolume},
        {"effectsVolume", values_.effectsVolume},
        {"reducedMotion", values_.reducedMotion},
        {"highContrast", values_.highContrast},
        {"textSize", values_.textSize},
        {"leftHanded", values_.leftHanded},
    };
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const auto key = values_.bindings.KeyOf(static_cast<Action>(i));
        fields.push_back({kKeyFields[i], key ? KeyName(*key) : std::string_view("none")});
    }
    trace.Event("comfort", fields);
}

const Comfort& CurrentComfort() noexcept {
    static const Comfort defaults;
    // The reference leads into the component itself: it shows later changes, and must not be kept
    // beyond the component's life.
    return ComfortSettings::instance ? ComfortSettings::instance->values() : defaults;
}

}  // namespace dl
