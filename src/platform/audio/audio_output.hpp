#pragma once
// Making the scene's sound sources heard. Once a frame the output looks at every AudioSource: a
// new play (its play count went up) starts the clip from the beginning, mute and loop are
// followed, and a source that is gone or switched off stops. Headless runs use the silent twin.
#include <memory>
#include <optional>

namespace dl {

class AudioSource;
class Engine;
class Log;

class AudioOutput {
  public:
    struct SourceState {
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
    };

    virtual ~AudioOutput() = default;
    virtual void Update(Engine& engine) = 0;
    // What the output is doing with a source, if it knows the source (diagnostics and tests).
    [[nodiscard]] virtual std::optional<SourceState> StateOf(const AudioSource& source) const = 0;
};

class SilentAudio final : public AudioOutput {
  public:
    void Update(Engine&) override {}
    [[nodiscard]] std::optional<SourceState> StateOf(const AudioSource&) const override {
        return std::nullopt;
    }
};

// OpenAL on the default device (or the named one). Where no device can be opened the game plays
// silently: the output is the silent twin and exactly one line says so in `log`.
std::unique_ptr<AudioOutput> OpenAudio(Log& log, const char* deviceName = nullptr);

}  // namespace dl
