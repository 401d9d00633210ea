#pragma once
// The game as `dashline --headless` runs it, for the benchmarks: the same store, services, scenes
// and frame step, from the splash to a run started with the menu's play button (no adverts).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.hpp"

namespace dl {
class Engine;
class Prefs;
}  // namespace dl
namespace dl::app {
class Frontend;
class WindowFrontend;
class ScriptPlayer;
class TraceRecorder;
}  // namespace dl::app
namespace dl::bot {
class Autoplay;
}  // namespace dl::bot

namespace dl::bench {

struct GameOptions {
    bool fileStore = true;  // else the in-memory store
    bool invulnerable = true;
    std::uint32_t seed = 1;
    // Draws every frame in the window this opens (null: none). The window path is the caller's to
    // link (app::WindowFrontend::Open), so that a headless user links no window, GL or sound.
    std::unique_ptr<app::WindowFrontend> (*openWindow)(std::string* why) = nullptr;
    bool bot = false;  // the autoplay bot plays (it answers the menus and presses play itself)
};

class HeadlessGame {
  public:
    explicit HeadlessGame(const GameOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False (with why) when the window could not be had.
    [[nodiscard]] bool ok() const noexcept { return ok_; }
    [[nodiscard]] const std::string& why() const noexcept { return why_; }

    // One frame, as the game's loop runs it.
    void Frame();
    // Frames until `seconds` of game time have passed; false if the game clock stood still for a
    // minute of real time (a dialog holding it), so a benchmark fails instead of hanging.
    [[nodiscard]] bool RunFor(double seconds);
    [[nodiscard]] Engine& engine() noexcept { return *engine_; }
    // Wall time spent in the bot's own thinking so far, seconds.
    [[nodiscard]] double botSeconds() const noexcept { return botSeconds_; }
    [[nodiscard]] static constexpr double Step() noexcept { return 1.0 / 60.0; }
    // When the menu's play button is pressed: the splash and the loading screen take nine seconds.
    // The consent dialog shows as the menu starts and holds the game clock until it is answered.
    static constexpr double kConsentAt = 9.08;
    static constexpr double kStartAt = 9.1;

  private:
    std::filesystem::path dir_;
    Log log_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<app::TraceRecorder> recorder_;
    std::unique_ptr<app::Frontend> frontend_;
    std::unique_ptr<app::ScriptPlayer> player_;
    std::unique_ptr<bot::Autoplay> bot_;
    double botSeconds_ = 0.0;
    bool consentAnswered_ = false;
    bool started_ = false;
    bool ok_ = true;
    std::string why_;
};

}  // namespace dl::bench
