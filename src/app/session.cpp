/*
 * Prepares what surrounds a session: the settings store it plays on, the recording of its input,
 * the hooks that write into that recording, and the bot. OpenRecording dumps the store as it
 * stands when called, so it has to run before play changes a setting. The wrapped hooks keep the
 * recorder by raw pointer and the engine by reference, and the bot's callback keeps the player and
 * engine by reference, so those objects must outlive them.
 */
#include "app/session.hpp"

#include <type_traits>

#include "app/leaderboard.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"

namespace dl::app {

std::unique_ptr<Prefs> OpenSessionPrefs(const std::string& savePath,
                                        const std::vector<ScriptEvent>& script, Log& log) {
    const auto entries = StoreOf(script);
    // Only the absence of a store leads to the file. A script whose store has no entries still
    // gets the memory prefs, with nothing set in them.
    if (!entries) return OpenPrefs(savePath, log, CheckStoredEntry);
    auto prefs = MakeMemoryPrefs();
    for (const PrefEntry& e : *entries) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The type held picks the setter, so an int stays an int and a float a float when
                // the game reads it back. The last branch takes whatever remains, so a new stored
                // type needs a branch of its own.
                if constexpr (std::is_same_v<V, std::int32_t>)
                    prefs->SetInt(e.key, v);
                else if constexpr (std::is_same_v<V, float>)
                    prefs->SetFloat(e.key, v);
                else
                    prefs->SetString(e.key, v);
            },
            e.value);
    }
    return prefs;
}

std::unique_ptr<SessionRecorder> OpenRecording(const Options& o, const Prefs& prefs,
                                               std::string* why) {
    // Optional flags are added only when set: seed 7, data in `data`, ads `none` and recording to
    // `run.txt` give `dashline --headless --seed 7 --data data --ads none --input run.txt`.
    std::string replay =
        "dashline --headless --seed " + std::to_string(o.seed) + " --data " + o.dataDir;
    if (!o.ads.empty()) replay += " --ads " + o.ads;
    if (!o.clock.empty()) replay += " --clock " + o.clock;
    if (o.dev) replay += " --dev";
    if (o.invulnerable) replay += " --invulnerable";
    if (o.booster) replay += " --booster";
    replay += " --input " + o.recordPath;
    auto record = SessionRecorder::Open(
        o.recordPath,
        {"A recorded dashline session: its store at launch, then every frame's step and input.",
         "Replay: " + replay},
        why);
    // Written before the caller gets the recorder, so the store lines precede every step and input
    // line, as the script format requires.
    if (record) record->Store(WithoutSecrets(prefs.Dump()));
    return record;
}

ScriptHooks Recorded(ScriptHooks hooks, SessionRecorder* record, Engine& engine) {
    if (!record) return hooks;
    // The app's clock, as every other line of the recording and the script player's: the game's
    // own stands still under a full-screen advert.
    auto now = [&engine] { return engine.time().appTime(); };
    // The copy carries `quit` over unwrapped: the recorder writes that line itself in Finish.
    ScriptHooks out = hooks;
    // The line is written before the hook runs, so a start that is refused is recorded too.
    out.start = [start = hooks.start, record, now]() -> std::optional<std::string> {
        record->Action(now(), "start");
        return start ? start() : std::optional<std::string>("no run controller");
    };
    out.press = [press = hooks.press, record, now](const std::string& name) {
        record->Action(now(), "press " + name);
        return press ? press(name) : std::optional<std::string>("no buttons");
    };
    out.dev = [dev = hooks.dev, record, now](const std::string& control) {
        record->Action(now(), "dev " + control);
        return dev ? dev(control) : std::optional<std::string>("no developer aids");
    };
    out.focus = [focus = hooks.focus, record, now](bool focused) {
        record->Action(now(), focused ? "focus on" : "focus off");
        if (focus) focus(focused);
    };
    return out;
}

std::unique_ptr<bot::Autoplay> MakeAutoplay(const Options& o, ScriptPlayer& player,
                                            Engine& engine) {
    bot::AutoplayOptions bo;
    bo.seed = o.seed;
    bo.skill = o.autoplaySkill;
    bo.runs = o.autoplayRuns;
    // Parsing the whole set now also means that a malformed action throws here, not in the middle
    // of a run.
    for (const std::string_view action : bot::Autoplay::PlayActions()) player.Prepare(action);
    return std::make_unique<bot::Autoplay>(
        bo, [&player, &engine](std::string_view action) { player.Act(engine, action); });
}

}  // namespace dl::app
