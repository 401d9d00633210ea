#pragma once
// --record FILE: writes what reached the game's input, frame by frame, as a script that a headless
// run replays exactly. A windowed frame's real step varies, so every frame whose step differs from
// the last one written gets a `step` line; the pointer, touches and keys are written edge by edge
// as the frame saw them after the window, the script and the bot had their say; presses, starts,
// focus changes and the end are written as they happen; and the settings store as it was at launch
// heads the file as `store` lines, so the replay starts from the same progress.
#include <array>
#include <fstream>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/prefs.hpp"

namespace dl::app {

class SessionRecorder {
  public:
    // Null (and why) when the file cannot be written. `header` lines are written as comments.
    static std::unique_ptr<SessionRecorder> Open(const std::string& path,
                                                 const std::vector<std::string>& header,
                                                 std::string* why);

    void Store(const std::vector<PrefEntry>& entries);
    // Before a frame begins: the real time it begins at and its step.
    void Step(double frameStart, double step);
    // An action the app carried out itself ("press saveMe", "start", "focus off"), at the frame's
    // real time.
    void Action(double t, std::string_view action);
    // The input the frame will read, once everything has fed it.
    void Input(double t, const dl::Input& input);
    // The last frame has run: the replay stops there too.
    void Finish(double t);

  private:
    explicit SessionRecorder(std::ofstream out) : out_(std::move(out)) {}
    void Line(double t, std::string_view action);

    std::ofstream out_;
    double lastStep_ = -1.0;
    glm::vec2 pointer_{dl::Input::kScreenWidth / 2, dl::Input::kScreenHeight / 2};
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace dl::app
