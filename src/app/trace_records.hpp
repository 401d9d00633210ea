#pragma once
// Connects the game's happenings to the trace: state changes, store writes, scene loads and log
// lines as events, and the per-frame records.
#include <string_view>

#include "platform/log.hpp"
#include "platform/signal.hpp"

namespace dl {
class Engine;
class Prefs;
}  // namespace dl

namespace dl::app {

class TraceRecorder {
  public:
    TraceRecorder(Engine& engine, Log& log, Prefs& prefs);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void LogLine(LogLevel level, std::string_view text);
    // One frame record for the frame just run.
    void Frame();

  private:
    Engine& engine_;
    Prefs& prefs_;
    ScopedConnection sceneConn_;
};

}  // namespace dl::app
