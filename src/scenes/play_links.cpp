/*
 * Forwards the run controller's questions and orders to the part of the scene that holds the
 * answer, and stores no run figures itself. The score, gems and coins are read through component
 * pointers, each used only after its object's ref tests true. Popups, the run animation and the
 * advert orders go through a static instance looked up at each call, so a replaced instance is
 * picked up.
 */
#include "scenes/play_links.hpp"

#include "ads/ads_manager.hpp"
#include "ads/analytics_events.hpp"
#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/character_manager.hpp"
#include "menus/main_menu_controller.hpp"
#include "runner/game_play_gui.hpp"
#include "runner/player_animation_controller.hpp"
#include "runner/player_script.hpp"
#include "track/gem_generator.hpp"

namespace dl::scenes {

namespace {
// An unknown name is no error: it falls back to the Default placement.
AdPlacement PlacementNamed(std::string_view name) {
    return ParseAdPlacement(name).value_or(AdPlacement::Default);
}
}  // namespace

// Each ref is taken from the component's own object, so pointer and guard must be set as a pair.
PlayLinks::PlayLinks(Engine& engine, UIController& hud, GamePlayGUI& coins, GemGenerator& gems)
    : engine_(engine),
      hudObject_(hud.gameObject().ref()),
      hud_(&hud),
      coinsObject_(coins.gameObject().ref()),
      coins_(&coins),
      gemsObject_(gems.gameObject().ref()),
      gems_(&gems) {}

int PlayLinks::CurrentScore() const { return hudObject_ ? hud_->score : 0; }

int PlayLinks::InRunGems() const { return gemsObject_ ? gems_->gemsCount : 0; }

// With the generator gone the value is dropped, and InRunGems goes on returning 0.
void PlayLinks::SetInRunGems(int gems) {
    if (gemsObject_) gems_->gemsCount = gems;
}

int PlayLinks::CoinsCollected() const { return coinsObject_ ? coins_->coinsCollected : 0; }

int PlayLinks::SelectedCharacter() const { return CharacterManager::currentSelectedPlayer; }

GameObject* PlayLinks::Runner() const {
    return PlayerScript::instance ? &PlayerScript::instance->gameObject() : nullptr;
}

void PlayLinks::PlayRunAnimation() {
    if (PlayerAnimationController::instance)
        PlayerAnimationController::instance->PlayRunAnimation();
}

void PlayLinks::PopupEnable(GameObject* popup) {
    if (MainMenuController::instance) MainMenuController::instance->PopupEnable(popup);
}

void PlayLinks::PopupDisable(GameObject* popup) {
    if (MainMenuController::instance) MainMenuController::instance->PopupDisable(popup);
}

// Asks through the engine, not the AdsManager, so the answer doesn't depend on AdsManagerExists.
bool PlayLinks::RewardedVideoAvailable() const {
    return IsRewardedVideoAvailable(engine_, AdPlacement::Reward);
}

bool PlayLinks::AdsManagerExists() const { return AdsManager::Instance != nullptr; }

// The GameManager is passed as it stands at the call.
void PlayLinks::CallRewardedAd() {
    if (AdsManager::Instance) AdsManager::Instance->CallRewardedAd(GameManager::instance);
}

void PlayLinks::ShowBanner(std::string_view placement) {
    if (AdsManager::Instance) AdsManager::Instance->SHOW_BANNER(PlacementNamed(placement));
}

void PlayLinks::CallInterstitialAd(std::string_view placement) {
    if (AdsManager::Instance) AdsManager::Instance->CallInterstitialAd(PlacementNamed(placement));
}

void PlayLinks::HideBanner() {
    if (AdsManager::Instance) AdsManager::Instance->HIDE_BANNER();
}

// Needs no AdsManager: the event goes out through the engine.
void PlayLinks::LevelProgression(std::string_view param, std::string_view value) {
    Analytics::LogEvent(engine_, Analytics::kLevelProgression, param, value);
}

}  // namespace dl::scenes
