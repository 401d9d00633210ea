#include "menus/loading.hpp"

#include <algorithm>

#include "core/stored_keys.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] {
    loading::isFirst = false;
    loading::isCSFirst = 0;
}};
}  // namespace

int loading::TipOfLaunch(int stored, int count) noexcept {
    // A stored index past the list (a list grown shorter, a store edited by hand) starts over.
    return stored >= 0 && stored < count ? stored : 0;
}

void loading::ShowTip() {
    if (!tipText || tips.empty()) return;
    Prefs& prefs = engine().prefs();
    const int count = static_cast<int>(tips.size());
    const int tip = TipOfLaunch(keys::LoadingTip.Read(prefs), count);
    tipText->SetText(tips[static_cast<std::size_t>(tip)]);
    keys::LoadingTip.Write(prefs, (tip + 1) % count);
}

void loading::Start() {
    if (!isFirst) {
        waitStartedAt_ = engine().time().time();
        if (progressBar) progressBar->SetFill(0.0f);
        ShowTip();
        StartCoroutine(start());
    } else if (keys::IsCSFirst.Read(engine().prefs()) == 1) {
        DirectCS();
    } else {
        DirectHS();
    }
}

void loading::Update() {
    // Follows the game clock that the wait counts, so the bar is full as the menu comes.
    if (!progressBar) return;
    const double waited = engine().time().time() - waitStartedAt_;
    progressBar->SetFill(static_cast<float>(waited / static_cast<double>(kFirstLoadSeconds)));
}

Task loading::start() {
    co_await WaitForSeconds{kFirstLoadSeconds};
    // Hiding its own object ends this sequence at its next wait; the steps below still run.
    PanelTweens::Show(&gameObject(), false);
    PanelTweens::Show(mainMenuController.get(), true);
    isFirst = true;
    // Also clears a request left in the store by an earlier run of the app.
    keys::IsCSFirst.Write(engine().prefs(), isCSFirst);
}

void loading::DirectHS() {
    PanelTweens::Show(&gameObject(), false);
    PanelTweens::Show(mainMenuController.get(), true);
}

void loading::DirectCS() {
    PanelTweens::Show(&gameObject(), false);
    PanelTweens::Show(mainMenuController.get(), true);
    PanelTweens::Show(characterManager.get(), true);
    keys::IsCSFirst.Write(engine().prefs(), 0);
}

}  // namespace dl
