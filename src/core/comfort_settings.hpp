#pragma once
// The player's comfort settings: music and effects volume, reduced motion, high-contrast obstacle
// cues, the interface text size, the left-handed HUD and the key bindings. ComfortSettings owns
// them for the scene: it reads them from the store once, writes each change at once, reports it
// to the trace and announces it; the parts that follow a setting read CurrentComfort() or listen.
#include <cstdint>
#include <string_view>

#include "core/key_bindings.hpp"
#include "platform/component.hpp"
#include "platform/signal.hpp"

namespace dl {

class Log;
class Prefs;

struct Comfort {
    static constexpr int kVolumeStep = 10;
    static constexpr int kTextSizes[] = {100, 125, 150};

    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    bool reducedMotion = false;
    bool highContrast = false;
    int textSize = 100;  // percent, one of kTextSizes
    bool leftHanded = false;
    KeyBindings bindings = KeyBindings::Defaults();

    [[nodiscard]] float textScale() const noexcept { return static_cast<float>(textSize) / 100.0f; }
    [[nodiscard]] float musicGain() const noexcept {
        return static_cast<float>(musicVolume) / 100.0f;
    }
    [[nodiscard]] float effectsGain() const noexcept {
        return static_cast<float>(effectsVolume) / 100.0f;
    }
    // The next text size after this one, back to the first after the last.
    [[nodiscard]] int NextTextSize() const noexcept;

    friend bool operator==(const Comfort&, const Comfort&) = default;
};

// The stored settings. A value out of range (a volume outside 0..100, a text size that is not one
// of the three, a flag other than 0 or 1) reads as its default, with one line in `log` naming the
// key and the value.
[[nodiscard]] Comfort ReadComfort(const Prefs& prefs, Log* log);

enum class ComfortSetting : std::uint8_t {
    MusicVolume,
    EffectsVolume,
    ReducedMotion,
    HighContrast,
    TextSize,
    LeftHanded,
    Bindings,
};
[[nodiscard]] std::string_view ToString(ComfortSetting setting) noexcept;

class ComfortSettings : public Component {
  public:
    static inline ComfortSettings* instance = nullptr;

    // Reads the store; the trace hears every value in a `comfort` event.
    void Awake() override;
    void OnDestroy() override;

    [[nodiscard]] const Comfort& values() const noexcept { return values_; }

    // Each stores the new value, writes a `comfort` event and announces the change; a value that
    // is already in force changes nothing. Volumes are kept within 0..100; a text size that is
    // not one of the three is refused.
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetReducedMotion(bool on);
    void SetHighContrast(bool on);
    void SetTextSize(int percent);
    void SetLeftHanded(bool on);
    // Gives a key to an action (see KeyBindings::Bind); false for a key that cannot be bound.
    bool Bind(Action action, Key key);

    [[nodiscard]] Sink<ComfortSetting> changed() { return changed_.sink(); }

  private:
    void Changed(ComfortSetting setting);
    void TraceValues(std::string_view cause);

    Comfort values_;
    Signal<ComfortSetting> changed_;
};

// The settings in force: the scene's ComfortSettings, or the defaults in a scene without one.
[[nodiscard]] const Comfort& CurrentComfort() noexcept;

}  // namespace dl
