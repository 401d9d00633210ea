/*
 * Waits 3 s, toggles the fade if its object and animation exist, waits 1 s more and loads the play
 * scene either way.
 */
#include "menus/splash_manager.hpp"

#include "platform/engine.hpp"
#include "platform/tween.hpp"

namespace dl {

void SplashManager::Start() { StartCoroutine(Sequence()); }

Task SplashManager::Sequence() {
    co_await WaitForSeconds{kShowSeconds};
    if (GameObject* f = fade.get()) {
        if (auto* toggle = f->GetComponent<OpenCloseAnimation>()) toggle->Toggle();
    }
    co_await WaitForSeconds{kFadeSeconds};
    engine().LoadScene(kPlayScene);
}

}  // namespace dl
