#pragma once
// The game's own log: debug, notice and error lines, written to stderr through spdlog and handed
// to any listeners (the trace records them as `log` events). A notice is worth telling the player
// but is no fault (no sound device, say); debug lines are not printed unless asked for.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Debug, Notice, Error };

[[nodiscard]] std::string_view ToString(LogLevel level) noexcept;

class Log {
  public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    Log();
    void Debug(std::string_view text);
    void Notice(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);
    // A developer's diagnostic, kept in the log and the trace at `level` but no news for the
    // player: it is printed only when debug lines are.
    void Diagnostic(LogLevel level, std::string_view text);

    // Lines below this level are not printed (listeners still get them).
    void SetPrintLevel(LogLevel level) noexcept { printLevel_ = level; }
    // When false nothing reaches stderr; listeners still get every line.
    void SetPrinting(bool on) noexcept { printing_ = on; }
    [[nodiscard]] bool printing() const noexcept { return printing_; }
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    void Emit(LogLevel level, std::string_view text, bool print);

    LogLevel printLevel_ = LogLevel::Notice;
    bool printing_ = true;
    std::vector<Listener> listeners_;
};

}  // namespace dl
