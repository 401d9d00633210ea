#pragma once
// What a session plays on and leaves behind besides the game itself: the store it starts from, the
// recording of its input, and the bot that may play it.
#include <memory>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "app/script.hpp"
#include "app/session_recorder.hpp"
#include "bot/autoplay.hpp"
#include "platform/prefs.hpp"

namespace dl {
class Engine;
class Log;
}  // namespace dl

namespace dl::app {

// A script that gives a store (a recording) plays on a copy of it in memory and leaves the
// --save file alone; anything else plays on the file.
[[nodiscard]] std::unique_ptr<Prefs> OpenSessionPrefs(const std::string& savePath,
                                                      const std::vector<ScriptEvent>& script,
                                                      Log& log);

// The recording for --record, headed by how to replay it and the store as it is now.
[[nodiscard]] std::unique_ptr<SessionRecorder> OpenRecording(const Options& options,
                                                             const Prefs& prefs, std::string* why);

// The same hooks, writing the presses, starts and focus changes into `record` (if any) first.
[[nodiscard]] ScriptHooks Recorded(ScriptHooks hooks, SessionRecorder* record, Engine& engine);

// The bot, acting through the script player as a script would.
[[nodiscard]] std::unique_ptr<bot::Autoplay> MakeAutoplay(const Options& options,
                                                          ScriptPlayer& player, Engine& engine);

}  // namespace dl::app
