/*
 * Lays the developer dialog out afresh on each pass from what the engine, the game's statics and
 * the dialog's own tails hold at that moment. Frame times and trace lines come in through AddFrame
 * and TraceLine; OnGUI reads them back when their section is open. A clicked jump is not made
 * here: it is queued in `later` as a DevAction for the caller to run. The log and trace sections
 * share text_, so each fills it just before showing it.
 */
#include "app/dev/dev_dialog.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/dev/clickable_gui.hpp"
#include "app/dev/dev_jumps.hpp"
#include "core/game.hpp"
#include "platform/engine.hpp"
#include "track/object_pooling_manager.hpp"
#include "track/obstacle_kinds.hpp"

namespace dl::app {

namespace {

// Matches only while "kind" is the record's first key, written without spaces; any other form
// lands among the events.
constexpr std::string_view kFrameRecord = R"({"kind":"frame")";

}  // namespace

void DevDialog::TraceLine(std::string_view line) {
    // Frame records overwrite one string instead of joining the tail, where a run of them would
    // push the events out of its eight lines.
    if (line.starts_with(kFrameRecord)) {
        lastFrame_.assign(line.substr(0, LineTail::kWidth));
    } else {
        traceEvents_.Add(line);
    }
}

void DevDialog::Objects(DevGui& gui) {
    char line[160];
    std::snprintf(line, sizeof line, "%zu objects: %zu active, %zu inactive (pooled, templates)",
                  engine_.ObjectCount(), engine_.ActiveObjectCount(),
                  engine_.InactiveObjectCount());
    gui.Text(line);
    const ObjectPoolingManager* pools = ObjectPoolingManager::instance;
    if (!pools) {
        gui.Text("no pools in this scene");
        return;
    }
    // A pool this scene lacks gets no row. An empty reference still counts as pooled, but not as
    // in use.
    const auto show = [&](std::string_view name, const ObjectPooling* pool) {
        if (!pool) return;
        // A copy is free exactly when its own active flag is off.
        std::size_t inUse = 0;
        for (const ObjectRef& copy : pool->objectArrayList) {
            if (const GameObject* o = copy.get(); o && o->activeSelf()) ++inUse;
        }
        std::snprintf(line, sizeof line, "%.*s: %zu in use of %zu pooled",
                      static_cast<int>(name.size()), name.data(), inUse,
                      pool->objectArrayList.size());
        gui.Text(line);
    };
    show("coins", pools->coinPool);
    show("coin groups", pools->coinGroupPool);
    // Every obstacle kind's, as the table lists them.
    for (const ObstacleKind& kind : ObstacleKinds::All()) show(kind.poolName, pools->PoolOf(kind));
}

void DevDialog::OnGUI(DevGui& gui, std::vector<DevAction>& later) {
    const glm::vec2 screen = gui.screenSize();
    if (!gui.BeginWindow("Developer", {8.0f, 60.0f},
                         {std::min(560.0f, screen.x - 16.0f), 700.0f})) {
        // EndWindow closes BeginWindow on both paths, also when there is nothing to lay out.
        gui.EndWindow();
        return;
    }
    char line[160];
    if (gui.Header("Frame time")) {
        std::snprintf(line, sizeof line, "median %.2f ms, 95th percentile %.2f ms (%zu frames)",
                      frames_.Percentile(0.5), frames_.Percentile(0.95), frames_.count());
        gui.Text(line);
        // Percentile(1.0) is the slowest frame kept. The floor of 1 ms keeps the graph's range
        // above zero before any frame is in; a slowest frame of 20 ms gives a top of 22.
        const float top = std::max(frames_.Percentile(1.0), 1.0f);
        gui.Graph("frame times", frames_.Milliseconds(), 0.0f, top * 1.1f, {0.0f, 60.0f});
    }
    if (gui.Header("Game")) {
        const Time& time = engine_.time();
        const std::string_view state = ToString(Game::gameState);
        std::snprintf(line, sizeof line, "scene %s, state %.*s, time scale %g",
                      engine_.activeSceneName().c_str(), static_cast<int>(state.size()),
                      state.data(), static_cast<double>(time.timeScale()));
        gui.Text(line);
        std::snprintf(line, sizeof line, "frame %lld, game time %.2f s, real time %.2f s",
                      static_cast<long long>(time.frameCount()), time.time(), time.appTime());
        gui.Text(line);
        Objects(gui);
    }
    if (gui.Header("Jumps")) {
        int inRow = 0;
        gui.BeginHorizontal();
        for (const JumpControl& j : JumpControls()) {
            // Tested before a button is added, so ten jumps make two rows of five and no empty
            // third.
            if (inRow == 5) {
                gui.EndHorizontal();
                gui.BeginHorizontal();
                inRow = 0;
            }
            ++inRow;
            if (gui.Button(j.text)) {
                // The action runs after this call has returned, so it captures the engine itself
                // and a copy of the jump, not the dialog or the loop's locals.
                Engine& engine = engine_;
                later.push_back({std::string(ControlName(j.text)), true,
                                 [&engine, jump = j.jump] { return Perform(engine, jump); }});
            }
        }
        gui.EndHorizontal();
    }
    if (gui.Header("Log")) {
        log_->Join(text_);
        gui.Text(text_.empty() ? std::string_view("(nothing logged yet)") : text_);
    }
    if (gui.Header("Trace")) {
        if (lastFrame_.empty() && traceEvents_.count() == 0) {
            gui.Text("(no trace: run with --trace FILE)");
        } else {
            traceEvents_.Join(text_);
            gui.Text(text_);
            gui.Text(lastFrame_);
        }
    }
    gui.EndWindow();
}

}  // namespace dl::app
