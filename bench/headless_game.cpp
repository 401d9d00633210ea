/*
 * Sets up a game in a temporary directory and drives it one fixed step at a time. The constructor
 * wires store, engine, services and scenes in that order and loads the splash scene; RunFor then
 * repeats Frame until the game clock has moved far enough. Within a frame BeginFrame comes first,
 * then input, the bot or the scripted button presses, and RunFrame last. A window that fails to
 * open leaves the engine unset, so ok() must be checked before playing with one.
 */
#include "headless_game.hpp"

#include <chrono>
#include <random>

#include "app/frontend.hpp"
#include "app/script.hpp"
#include "app/trace_records.hpp"
#include "bot/autoplay.hpp"
#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"
#include "platform/services/platform_services.hpp"
#include "platform/ui.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/play_scene.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/splash_scene.hpp"

namespace dl::bench {

HeadlessGame::HeadlessGame(const GameOptions& options) {
    log_.SetPrinting(false);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("dashline-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    if (options.openWindow) {
        auto window = options.openWindow(&why_);
        if (!window) {
            ok_ = false;
            return;
        }
        window->Attach(log_);
        frontend_ = std::move(window);
    }
    prefs_ = options.fileStore ? OpenPrefs(dir_ / "prefs.db", log_) : MakeMemoryPrefs();
    engine_ = std::make_unique<Engine>(log_, *prefs_, options.seed);
    // The lambda looks up engine_ at each call, so the clock is set only once the engine exists.
    prefs_->SetClock([this] { return engine_->time().realtimeSinceStartup(); });
    prefs_->CoalesceWrites(keys::BestScore.name);
    recorder_ = std::make_unique<app::TraceRecorder>(*engine_, log_, *prefs_);
    services::ServicesConfig config;
    config.analyticsFile = dir_ / "analytics.jsonl";
    // No advert card before the run: the game would stand suspended under it.
    config.ads = services::AdsMode::None;
    services::Install(*engine_, config);
    data::SceneData data = data::LoadSceneData(DASHLINE_DATA_DIR);
    // Has to be set before RegisterScenes, which is handed this data.
    data.runner.invulnerable = options.invulnerable;
    scenes::RegisterScenes(*engine_, data);
    engine_->LoadSceneNow(scenes::kSplashScene);
    if (options.bot) {
        app::ScriptHooks hooks;
        hooks.press = [this](const std::string& name) { return PressButton(*engine_, name); };
        hooks.start = [this] { return PressButton(*engine_, scenes::kPlayButton); };
        // The script has no events of its own: the bot's callback below passes it each action to
        // carry out.
        player_ = std::make_unique<app::ScriptPlayer>(std::vector<app::ScriptEvent>{}, hooks);
        for (const std::string_view action : bot::Autoplay::PlayActions()) player_->Prepare(action);
        bot_ = std::make_unique<bot::Autoplay>(
            bot::AutoplayOptions{.seed = options.seed},
            [this](std::string_view action) { player_->Act(*engine_, action); });
    }
}

// Users go before what they use: the bot calls the player, and both reach the engine. The resets
// are written out so that the store is gone before its directory is removed; members left to
// themselves would be destroyed only after this body.
HeadlessGame::~HeadlessGame() {
    bot_.reset();
    player_.reset();
    recorder_.reset();
    engine_.reset();
    prefs_.reset();
    frontend_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void HeadlessGame::Frame() {
    // A fixed step in the window too, so that every frame draws the same amount of play.
    engine_->BeginFrame(Step());
    if (frontend_) frontend_->Poll(engine_->input());
    if (bot_) {
        player_->Feed(*engine_);
        const auto before = std::chrono::steady_clock::now();
        bot_->Frame(*engine_);
        // Only the bot's call is on this clock; Feed before it and RunFrame after it are not.
        botSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        engine_->RunFrame();
        return;
    }
    // After the splash and the loading screen: no to personalised adverts, then the menu's play
    // button, as a player starts a run.
    if (!consentAnswered_ && engine_->time().realtimeSinceStartup() >= kConsentAt) {
        // Set before the press, whose result is dropped, so the button is tried once and not in
        // every later frame.
        consentAnswered_ = true;
        (void)PressButton(*engine_, "ConsentNo");
    }
    if (!started_ && engine_->time().realtimeSinceStartup() >= kStartAt) {
        started_ = true;
        (void)PressButton(*engine_, scenes::kPlayButton);
    }
    engine_->RunFrame();
    if (frontend_) {
        frontend_->Present(*engine_);
        frontend_->Flip();
    }
}

// The end is reckoned on the game clock, so frames in which a dialog holds that clock do not count
// towards it. Zero seconds play no frame and return true.
bool HeadlessGame::RunFor(double seconds) {
    const double end = engine_->time().time() + seconds;
    double last = engine_->time().time();
    double stoodSince = engine_->time().realtimeSinceStartup();
    while (engine_->time().time() < end) {
        Frame();
        if (frontend_ && !frontend_->Failure().empty()) {
            why_ = "the window cannot draw: " + frontend_->Failure();
            return false;
        }
        const double now = engine_->time().realtimeSinceStartup();
        // Each move of the game clock restarts the minute allowed for standing still.
        if (engine_->time().time() != last) {
            last = engine_->time().time();
            stoodSince = now;
        } else if (now - stoodSince > 60.0) {
            why_ = "the game clock stood still for a minute (a dialog left open?)";
            return false;
        }
    }
    return true;
}

}  // namespace dl::bench
