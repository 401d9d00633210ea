#pragma once
// The developer dialog: frame times (a graph, the median and the 95th percentile), live and
// pooled objects, the game state and time scale, the last lines of the log and of the trace,
// and the jumps (see dev_jumps.hpp). It belongs to the app, not to a scene, so it lives on
// across scene loads; it reads the scene's parts afresh on every pass.
#include <memory>
#include <string>
#include <vector>

#include "app/dev/dev_action.hpp"
#include "app/dev/frame_graph.hpp"
#include "app/dev/line_tail.hpp"
#include "platform/dev_gui.hpp"

namespace dl {
class Engine;
}

namespace dl::app {

class DevDialog {
  public:
    DevDialog(Engine& engine, std::shared_ptr<const LineTail> log)
        : engine_(engine), log_(std::move(log)) {}

    void AddFrame(double seconds) noexcept { frames_.Add(seconds); }
    // Every line the trace writes: the last frame record and the last events are kept.
    void TraceLine(std::string_view line);

    // Lays the dialog out; the jumps clicked go to `later`.
    void OnGUI(DevGui& gui, std::vector<DevAction>& later);

  private:
    void Objects(DevGui& gui);

    Engine& engine_;
    std::shared_ptr<const LineTail> log_;
    FrameGraph frames_;
    LineTail traceEvents_;
    std::string lastFrame_;
    std::string text_;  // reused for what is shown
};

}  // namespace dl::app
