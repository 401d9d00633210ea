#pragma once
// A headless engine on a controlled clock: build a scene, step frames, read state. Every Harness
// is a new launch (run-wide statics reset).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace dl::test {

class Harness {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit Harness(std::uint32_t seed = 1) : Harness(MakeMemoryPrefs(), seed) {}
    // On a store of the test's own (a file, or a stand-in that misbehaves).
    explicit Harness(std::unique_ptr<Prefs> prefs, std::uint32_t seed = 1)
        : prefs_(std::move(prefs)), engine_(quietLog(), *prefs_, seed) {
        log_.AddListener([this](LogLevel level, std::string_view text) {
            lines.push_back(std::string(ToString(level)) + ": " + std::string(text));
        });
    }

    Engine& engine() { return engine_; }
    Prefs& prefs() { return *prefs_; }
    Log& log() { return log_; }

    void Step(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine_.Frame(dt);
    }
    // Steps whole frames until `seconds` of real time have passed.
    void RunFor(double seconds, double dt = kFrame) {
        const double end = engine_.time().realtimeSinceStartup() + seconds - 1e-9;
        while (engine_.time().realtimeSinceStartup() < end) engine_.Frame(dt);
    }

    std::vector<std::string> lines;  // every log line, "level: text"

  private:
    Log& quietLog() {
        log_.SetPrinting(false);
        return log_;
    }

    Log log_;
    std::unique_ptr<Prefs> prefs_;
    Engine engine_;
};

}  // namespace dl::test
