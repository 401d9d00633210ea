#pragma once
// The session's input from launch, kept in memory in the script format of --input, so that any
// daily attempt of the session can be cut out as a recording that replays exactly. It writes what
// a --record file does (app/session_recorder.hpp): the store at launch, each change of the frame
// step, the input edge by edge and the app's own actions; a cut ends with `quit` at its time.
#include <array>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.hpp"
#include "platform/prefs.hpp"

namespace dl::app {

class AttemptRecorder {
  public:
    AttemptRecorder();

    void Store(const std::vector<PrefEntry>& entries);
    void Step(double frameStart, double step);
    void Action(double t, std::string_view action);
    void Input(double t, const dl::Input& input);
    // The recording so far, ending at `t`.
    [[nodiscard]] std::string Cut(double t) const;

  private:
    void Line(double t, std::string_view action);
    void Begin(double t);
    void Point(double t, std::string_view action, glm::vec2 p);
    void KeyLine(double t, std::string_view action, Key key);

    std::string text_;
    double lastStep_ = -1.0;
    glm::vec2 pointer_{dl::Input::kScreenWidth / 2, dl::Input::kScreenHeight / 2};
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
};

}  // namespace dl::app
