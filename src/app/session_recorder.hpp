#pragma once
// --record FILE: writes what reached the game's input, frame by frame, as a script that a headless
// run replays exactly. A windowed frame's real step varies, so every frame whose step differs from
// the last one written gets a `step` line; the pointer, touches and keys are written edge by edge
// as the frame saw them after the window, the script and the bot had their say; presses, starts,
// focus changes and the end are written as they happen; and the settings store as it was at launch
// heads the file as `store` lines, so the replay starts from the same progress.
#include <array>
#include <cstdio>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/prefs.hpp"

namespace dl::app {

// One store entry as a recording's `store` line (without its time).
[[nodiscard]] std::string StoreLine(const PrefEntry& entry);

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
    // The last frame has run: the replay stops there too. Writes the rest and closes the file;
    // false when any of it could not be written (see failure()).
    bool Finish(double t);
    // Why the recording could not be written (a full disk, say); empty while all is well.
    [[nodiscard]] const std::string& failure() const noexcept { return failure_; }

    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

  private:
    SessionRecorder(std::FILE* out, std::string path) : out_(out), path_(std::move(path)) {}
    void Line(double t, std::string_view action);
    void Write(std::string_view text);
    void Fail();

    std::FILE* out_;
    std::string path_;
    std::string failure_;
    double lastStep_ = -1.0;
    glm::vec2 pointer_{dl::Input::kScreenWidth / 2, dl::Input::kScreenHeight / 2};
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace dl::app
