/*
 * Ties the developer aids to the frame. OnGUI lays out the bar and the open panels, and their
 * clicks either flip a flag or queue an action. BeforeFrame then handles the keys, moves the free
 * camera and runs the queue, holding game changes back while the game is suspended. AfterPresent
 * takes the screenshot that a key or button asked for earlier.
 */
#include "app/dev/dev_tools.hpp"

#include <iostream>

#include "app/dev/clickable_gui.hpp"
#include "app/dev/multi_shot.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace dl::app {

DevTools::DevTools(Engine& engine, Log& log, Prefs& prefs, std::filesystem::path pictures)
    : engine_(engine),
      prefs_(prefs),
      pictures_(std::move(pictures)),
      bend_(engine),
      log_(std::make_shared<LineTail>()),
      dialog_(engine, log_),
      ads_(engine) {
    // The log outlives these aids: its listener holds the tail, not them.
    log.AddListener([tail = log_](LogLevel level, std::string_view text) {
        std::string line(ToString(level));
        line.append(": ").append(text);
        tail->Add(line);
    });
    // This listener captures the object itself, unlike the log's, so the destructor has to remove
    // it before dialog_ goes away.
    engine.trace().SetLineListener([this](std::string_view line) { dialog_.TraceLine(line); });
    later_.reserve(8);
    waiting_.reserve(8);
}

DevTools::~DevTools() { engine_.trace().SetLineListener(nullptr); }

// Only records the request, so an unknown name is not reported here: the next pass finds no match
// and traces it as ignored.
std::optional<std::string> DevTools::Click(const std::string& control) {
    clicks_.push_back(control);
    return std::nullopt;
}

void DevTools::SetFreeCamera(bool on) {
    // Lets callers ask for a state they may already have, without detaching twice or tracing a
    // change that did not happen.
    if (on == freeCamera_.on()) return;
    if (on) {
        freeCamera_.Detach(MainCamera(engine_));
    } else {
        freeCamera_.Attach();
    }
    const glm::vec3 p = freeCamera_.position();
    engine_.trace().Event("freecam", {{"on", on}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
}

void DevTools::Run(DevAction& action) {
    // An action returns a reason only when it did nothing, so success adds no event here.
    if (auto why = action.act())
        engine_.trace().Event("dev", {{"control", action.control}, {"ignored", *why}});
}

void DevTools::BeforeFrame(bool suspended, double realStep) {
    const auto now = std::chrono::steady_clock::now();
    // Measures wall time between successive calls. The first call has no predecessor, and its
    // difference from the default time point would be meaningless.
    if (!firstFrame_) dialog_.AddFrame(std::chrono::duration<double>(now - lastFrame_).count());
    lastFrame_ = now;
    firstFrame_ = false;

    Input& input = engine_.input();
    if (input.GetKeyDown(Key::F1)) dialogShown_ = !dialogShown_;
    if (input.GetKeyDown(Key::F2)) SetFreeCamera(!freeCamera_.on());
    if (input.GetKeyDown(Key::F11)) shotWanted_ = true;
    freeCamera_.Update(input, realStep);

    // What the last pass's controls asked for, in the order asked; the game's own changes wait
    // while it is suspended, as the player's input does.
    for (DevAction& a : later_) {
        if (a.needsGame) {
            // Moved to the held list even when the game is running, in which case it runs below in
            // this same call. Actions from several suspended frames pile up here and run oldest
            // first.
            waiting_.push_back(std::move(a));
        } else {
            Run(a);
        }
    }
    later_.clear();
    if (!suspended) {
        for (DevAction& a : waiting_) Run(a);
        waiting_.clear();
    }
}

void DevTools::Bar(DevGui& gui) {
    const glm::vec2 screen = gui.screenSize();
    gui.BeginArea({4.0f, screen.y - 34.0f}, {screen.x - 8.0f, 30.0f});
    gui.BeginHorizontal();
    // Flipped at once, because this only decides what is drawn: the dialog appears in the same
    // pass, as the bar comes first.
    if (gui.Checkbox("Dialog (F1)##dialog", dialogShown_) != dialogShown_)
        dialogShown_ = !dialogShown_;
    const bool free = freeCamera_.on();
    // Queued, since it acts on the engine and not just on the panels. The action carries the
    // wanted state instead of a toggle, so if F2 has already switched the camera on before it
    // runs, it does nothing instead of switching it off again.
    if (gui.Checkbox("Free camera (F2)##freecam", free) != free)
        later_.push_back({"freecam", false, [this, on = !free] {
                              SetFreeCamera(on);
                              return std::optional<std::string>();
                          }});
    if (gui.Checkbox("Adverts##ads", adsShown_) != adsShown_) adsShown_ = !adsShown_;
    const bool bend = bend_.shown();
    if (gui.Checkbox("Bend##bend", bend) != bend)
        later_.push_back({"bend", false, [this, on = !bend] {
                              bend_.SetShown(on);
                              return std::optional<std::string>();
                          }});
    if (gui.Button("Shots (F11)##multishot")) shotWanted_ = true;
    gui.EndHorizontal();
    gui.EndArea();
}

void DevTools::OnGUI(DevGui& gui) {
    // One pass has to wrap the bar and both panels, because its destructor discards the requests
    // that nobody answered. A separate pass for the bar would drop clicks meant for the panels.
    ClickableGui pass(gui, clicks_, engine_.trace());
    Bar(pass);
    if (dialogShown_) dialog_.OnGUI(pass, later_);
    if (adsShown_) ads_.OnGUI(pass, later_);
}

void DevTools::AfterPresent(Frontend& frontend) {
    if (!shotWanted_) return;
    // Cleared before the attempt, so a failure is reported once and not retried on each frame.
    shotWanted_ = false;
    if (!fontLoaded_) {
        // Set before loading, so a font that cannot be loaded is tried only once; the pictures are
        // then taken with a null font.
        fontLoaded_ = true;
        font_ = render::FontAtlas::Load(render::FontAtlas::kDefaultPath, 18.0f, nullptr);
    }
    std::string why;
    const auto shot =
        TakeMultiShot(engine_, frontend, prefs_, pictures_, font_ ? &*font_ : nullptr, &why);
    if (!shot) {
        engine_.trace().Event("multishot", {{"ignored", why}});
        std::cerr << "dashline: multi-camera screenshot not saved: " << why << "\n";
        return;
    }
    std::string missing;
    for (const std::string& m : shot->missing) missing += (missing.empty() ? "" : " ") + m;
    // The sheet is the last entry in pictures, and the count includes it.
    engine_.trace().Event("multishot", {{"sheet", shot->pictures.back().string()},
                                        {"pictures", shot->pictures.size()},
                                        {"missing", missing}});
    std::cerr << "dashline: saved " << shot->pictures.size() << " pictures, the sheet "
              << shot->pictures.back().string() << "\n";
}

std::unique_ptr<DevAids> MakeDevAids(Engine& engine, Log& log, Prefs& prefs,
                                     std::filesystem::path pictures) {
    return std::make_unique<DevTools>(engine, log, prefs, std::move(pictures));
}

}  // namespace dl::app
