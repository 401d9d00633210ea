#pragma once
// Animation as the game drives it: parameters (triggers, bools, ints) and states played by name.
// The renderer poses the procedural models from these; tests read them.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/block_recycler.hpp"
#include "platform/component.hpp"

namespace dl {

class Animator : public Component {
  public:
    // Room for the triggers a run sets between two frames of the animation (a jump and a roll).
    Animator() { triggers_.reserve(8); }

    // A trigger is a flag: setting it twice before it is consumed sets it once.
    void SetTrigger(std::string_view name) {
        if (!IsTriggerSet(name)) triggers_.push_back(std::string(name));
    }
    void ResetTrigger(std::string_view name) { std::erase(triggers_, std::string(name)); }
    // A trigger stays set until the animation consumes it (the renderer, or a test).
    [[nodiscard]] bool ConsumeTrigger(std::string_view name);
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;

    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    [[nodiscard]] int GetInteger(std::string_view name) const;

    // Jumps to a state at once.
    void Play(std::string_view state);
    [[nodiscard]] const std::string& currentState() const noexcept { return state_; }
    // How many times Play was called, for tests and the renderer's blend restarts.
    [[nodiscard]] int playCount() const noexcept { return playCount_; }

  private:
    std::vector<std::string> triggers_;
    // A parameter first set minutes into a run (a power's pose) takes a recycled block.
    template <class V>
    using Parameters =
        std::map<std::string, V, std::less<>, recycler::Allocator<std::pair<const std::string, V>>>;
    Parameters<bool> bools_;
    Parameters<int> ints_;
    std::string state_;
    int playCount_ = 0;
};

// A sound source: the game plays and mutes it; the audio backend makes it heard.
class AudioSource : public Component {
  public:
    // The audio backend reads the live sources from the engine's list of them.
    using RegisteredAs = AudioSource;

    std::string clip;  // which synthesized sound
    bool mute = false;
    float volume = 1.0f;  // 0..1; a muted source is silent whatever its volume
    bool loop = false;
    bool playOnAwake = false;

    void Awake() override {
        if (playOnAwake) Play();
    }
    void Play() { ++plays_; }
    [[nodiscard]] int playCount() const noexcept { return plays_; }

  private:
    int plays_ = 0;
};

}  // namespace dl
