#include "menus/main_menu_controller.hpp"

#include <string>

#include "core/balance.hpp"
#include "core/game_manager.hpp"
#include "core/sound_fx_manager.hpp"
#include "core/stored_keys.hpp"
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
    HoverCount = keys::HoverBoard.ReadOr(engine().prefs(), keys::kMenuHoverBoards);
    // A player who switched sound off hears nothing from the first frame, music included.
    if (SoundFxManager* fx = SoundFxManager::instance;
        fx && keys::IsMute.Read(engine().prefs()) == 1) {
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

void MainMenuController::AddHoverBoards(int n) {
    HoverCount = AddToBalance(HoverCount, n);
    keys::HoverBoard.Write(engine().prefs(), HoverCount);
    if (hoverCount) hoverCount->SetText(HoverCount);
}

void MainMenuController::UpdateCoins() {
    ShowAll(coinsText, Counter(keys::Coins.Read(engine().prefs()), "00"));
}
void MainMenuController::UpdateGems() {
    ShowAll(gemsText, Counter(keys::GemsCount.Read(engine().prefs()), "00"));
}

void MainMenuController::UpdateAllBoosts() {
    Prefs& p = engine().prefs();
    ShowAll(hoverboardCountText, Counter(keys::HoverBoard.Read(p), "0"));
    ShowAll(jetpackCountText, Counter(keys::Jetpacks.Read(p), "0"));
    ShowAll(magnetCountText, Counter(keys::Magnets.Read(p), "0"));
}

}  // namespace dl
