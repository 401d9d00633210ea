#include "menus/main_menu_controller.hpp"

#include <string>

#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/launch.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] {
    MainMenuController::instance = nullptr;
    MainMenuController::_index = 0;
}};

// Balances show "00" when empty, boost counts a single "0"; never a negative number.
std::string Counter(int value, const char* empty) {
    return value <= 0 ? empty : std::to_string(value);
}

void ShowAll(const std::vector<Text*>& texts, const std::string& value) {
    for (Text* t : texts) {
        if (t) t->SetText(value);
    }
}
}  // namespace

void MainMenuController::Start() {
    instance = this;
    if (GameManager::instance)
        runStarted_ = GameManager::instance->runStartedModel().Connect([this] { playRunAnim(); });
    HoverCount = engine().prefs().GetInt("Hover Board", 3);
    // A player who switched sound off hears nothing from the first frame, music included.
    if (SoundFxManager* fx = SoundFxManager::instance;
        fx && engine().prefs().GetInt("isMute") == 1) {
        for (AudioSource* a :
             {fx->gameMusic, fx->buttonTapSound, fx->jumpSound, fx->coinCollectSound,
              fx->gameOverSound, fx->whopSound, fx->hoverSound})
            if (a) a->mute = true;
    }
    UpdateCoins();
    UpdateGems();
    UpdateAllBoosts();
}

void MainMenuController::playRunAnim() {
    if (_index < 0 || static_cast<std::size_t>(_index) >= _playerScript.size()) return;
    if (GameObject* model = _playerScript[static_cast<std::size_t>(_index)].get()) {
        if (auto* animator = model->GetComponentInChildren<Animator>(true)) animator->Play("Run");
    }
}

void MainMenuController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainMenuController::UpdateCoins() {
    ShowAll(coinsText, Counter(engine().prefs().GetInt("Coins"), "00"));
}
void MainMenuController::UpdateGems() {
    ShowAll(gemsText, Counter(engine().prefs().GetInt("gemsCount"), "00"));
}

void MainMenuController::UpdateAllBoosts() {
    Prefs& p = engine().prefs();
    ShowAll(hoverboardCountText, Counter(p.GetInt("Hover Board"), "0"));
    ShowAll(jetpackCountText, Counter(p.GetInt("Jetpacks"), "0"));
    ShowAll(magnetCountText, Counter(p.GetInt("Magnets"), "0"));
}

}  // namespace dl
