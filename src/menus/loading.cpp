#include "menus/loading.hpp"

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

void loading::Start() {
    if (!isFirst) {
        StartCoroutine(start());
    } else if (keys::IsCSFirst.Read(engine().prefs()) == 1) {
        DirectCS();
    } else {
        DirectHS();
    }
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
