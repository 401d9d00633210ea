/*
 * Runs the main menu from scene start to the moment a run begins. Start settles which character is
 * in use, applies the stored mute setting and draws the counters; from then on the change signal
 * of Balances keeps the counters current. Play swaps the menu camera for the run camera, enables
 * following and swiping, and starts the countdown. A daily run takes a detour: DailyRun::Begin is
 * called first, and the scene built for it comes back through Start, which presses Play itself one
 * frame later.
 */
#include "menus/main_menu_controller.hpp"

#include <string>
#include <utility>

#include "ads/ads_manager.hpp"
#include "ads/analytics_events.hpp"
#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "core/game_manager.hpp"
#include "core/stored_keys.hpp"
#include "menus/character_manager.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/flourish.hpp"
#include "platform/launch.hpp"
#include "platform/panel_tweens.hpp"

namespace dl {

namespace {
const LaunchReset launchReset{[] {
    // These statics outlive a scene, so a fresh launch has to put them back by hand.
    MainMenuController::instance = nullptr;
    MainMenuController::_index = 0;
}};

// Balances show "00" when empty, boost counts a single "0"; never a negative number.
std::string Counter(int value, const char* empty) {
    // With "00" as `empty`, 0 and -5 both give "00", while 7 gives "7" without padding.
    return value <= 0 ? empty : std::to_string(value);
}

// Counted: what is drawn counts to the new number (the text holds it at once).
void ShowAll(const std::vector<Text*>& texts, const std::string& value, bool counted = false) {
    for (Text* t : texts) {
        if (!t) continue;
        if (counted) {
            Flourishes::CountTo(*t, value, CurrentComfort().reducedMotion);
        } else {
            t->SetText(value);
        }
    }
}

GameObject* Entry(const std::vector<ObjectRef>& list, int i) {
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // one.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

void SetActive(const ObjectRef& ref, bool on) {
    if (GameObject* o = ref.get()) o->SetActive(on);
}
}  // namespace

std::optional<std::string_view> MainMenuController::MissingReference() const {
    // Checked in this order, and the first gap is the one reported. The two model lists must have
    // exactly one entry per character; whether the entries themselves are set is not looked at
    // here, and Entry returns null for an empty one.
    const std::pair<bool, std::string_view> refs[] = {
        {static_cast<bool>(mainPanel), "mainPanel"},
        {tap != nullptr, "tap"},
        {static_cast<bool>(characterManager), "characterManager"},
        {static_cast<bool>(settingsPanel), "settingsPanel"},
        {edit != nullptr, "edit"},
        {MusicOn != nullptr, "MusicOn"},
        {MusicOff != nullptr, "MusicOff"},
        {done != nullptr, "done"},
        {playerName != nullptr, "playerName"},
        {Name != nullptr, "Name"},
        {static_cast<bool>(tipsPanel), "tipsPanel"},
        {static_cast<bool>(mainCamera), "mainCamera"},
        {static_cast<bool>(MainMenuCamera), "MainMenuCamera"},
        {initialCharacter.size() == keys::kCharacterCount, "initialCharacter"},
        {_playerScript.size() == keys::kCharacterCount, "_playerScript"},
        {cameraFollow != nullptr, "cameraFollow"},
        {swipeInput != nullptr, "swipeInput"},
        {countDown != nullptr, "countDown"},
        {static_cast<bool>(countDownOnStart), "countDownOnStart"},
    };
    for (const auto& [set, name] : refs) {
        if (!set) return name;
    }
    return std::nullopt;
}

int MainMenuController::StartingCharacter(int picked, const Prefs& prefs) {
    // Character 0 is the fallback and needs no ownership entry. A pick of 3 stays 3 only if its
    // stored flag is 1; otherwise, as with an index outside the list, the result is 0.
    if (picked <= 0 || picked >= keys::kCharacterCount) return 0;
    return keys::PlayerIndexOwned(picked).Read(prefs) == 1 ? picked : 0;
}

void MainMenuController::Start() {
    instance = this;
    // Without a GameManager in the scene nothing is connected, and the run animation then starts
    // only if playRunAnim is called some other way.
    if (GameManager::instance)
        runStarted_ = GameManager::instance->runStartedModel().Connect([this] { playRunAnim(); });
    Prefs& prefs = engine().prefs();
    if (GameObject* panel = mainPanel.get()) {
        PanelTweens::Show(panel, true);
        PanelTweens::Enter(panel);
    }
    // The default applies while no count is stored. AddHoverBoards passes the same one, so adding
    // starts from the number read here.
    HoverCount = keys::HoverBoard.ReadOr(prefs, keys::kMenuHoverBoards);
    balancesChanged_ = Balances::Of(engine()).changed().Connect(
        [this](Balance balance, std::int32_t value) { OnBalanceChanged(balance, value); });

    // The run model and the selection agree on one owned character before any run.
    _index = StartingCharacter(_index, prefs);
    if (GameObject* model = Entry(_playerScript, _index)) {
        model->SetActive(true);
        // Sent once the model is active, so listeners receive one that is already switched on.
        runModelChosen_.Emit(*model);
    }
    CharacterManager::currentSelectedPlayer = _index;
    // Both lists are cleared of everyone else, whatever the scene had switched on, leaving one run
    // model and one menu model.
    for (int i = 0; i < keys::kCharacterCount; ++i) {
        if (i == _index) continue;
        if (GameObject* other = Entry(_playerScript, i)) other->SetActive(false);
        if (GameObject* other = Entry(initialCharacter, i)) other->SetActive(false);
    }
    if (GameObject* model = Entry(initialCharacter, _index)) {
        model->SetActive(true);
        if (auto* animator = model->GetComponentInChildren<Animator>(true)) animator->Play("wave");
    }

    const int mute = keys::IsMute.Read(prefs);
    // Any other stored value leaves the two music buttons as the scene set them.
    if (mute == 0 || mute == 1) ShowMusicButtons(mute == 1);
    // A player who switched sound off hears nothing from the first frame, music included.
    if (mute == 1) MuteAll(true);

    // Drawn at their final numbers, without counting up.
    UpdateCoins();
    UpdateGems();
    UpdateAllBoosts();
    if (AdsManager::Instance) AdsManager::Instance->SHOW_BANNER(AdPlacement::MainMenu);
    // A daily attempt plays at once on the scene built for it, once everything has started.
    if (DailyRun::TakeStartOnLoad()) StartCoroutine(StartDailyAttempt());
}

Task MainMenuController::StartDailyAttempt() {
    co_await NextFrame{};
    // The flag covers just this call. Without it, a launch with --daily would make onPlayClick
    // begin another daily run instead of playing the one this scene was built for, and the attempt
    // would never start.
    startingDaily_ = true;
    onPlayClick();
    startingDaily_ = false;
}

void MainMenuController::onDailyRunClick() {
    // An empty date means there is no day to play, so the click does nothing.
    if (Game::gameState != GameState::Start || DailyRun::today().empty()) return;
    DailyRun::Begin(engine(), DailyRun::today());
}

void MainMenuController::OnDestroy() {
    // Another controller may have registered itself before this one is destroyed; its pointer must
    // stay.
    if (instance == this) instance = nullptr;
}

void MainMenuController::onPlayClick() {
    // With --daily the menu's Play is the day's attempt, on a scene built for it.
    if (!startingDaily_ && !DailyRun::menuPlayDate().empty() &&
        Game::gameState == GameState::Start) {
        DailyRun::Begin(engine(), DailyRun::menuPlayDate());
        return;
    }
    if (Game::gameState == GameState::Start) {
        // The menu camera goes off before the run camera comes on, so the two are not active
        // together.
        SetActive(MainMenuCamera, false);
        SetActive(mainCamera, true);
        if (cameraFollow) cameraFollow->SetEnabled(true);
        if (swipeInput) swipeInput->SetEnabled(true);
        if (GameObject* cam = mainCamera.get()) {
            // Placed afresh for each run: a fixed position and pitch, with no yaw or roll.
            cam->transform().SetPosition(CameraPosition);
            cam->transform().SetLocalEulerAngles({kRunCameraPitch, 0.0f, 0.0f});
        }
        // Looked up by object name, apart from the mainPanel reference that is hidden further
        // down.
        PanelTweens::Show(engine().Find("MainPanel"), false);
        if (countDown) countDown->gameObject().SetActive(true);
        // Owned here, so it runs whatever the in-run interface does meanwhile.
        if (countDownOnStart) StartCoroutine(countDownOnStart());
    }
    // From here on the steps lie outside the state check, so they follow every call that did not
    // turn into a daily run above.
    PanelTweens::Show(mainPanel.get(), false);
    if (AdsManager* ads = AdsManager::Instance) {
        ads->CallInterstitialAd(AdPlacement::Loading1);
        ads->HIDE_BANNER();
    }
    Analytics::LevelProgression(engine(), Analytics::kStarted);
}

void MainMenuController::onSelectCharacterClick() {
    if (GameObject* cam = MainMenuCamera.get()) {
        // The camera's animator moves on this flag; the panels are swapped at once, without
        // waiting for it.
        if (auto* animator = cam->GetComponent<Animator>()) animator->SetBool("inSelection", true);
    }
    PanelTweens::Show(characterManager.get(), true);
    PanelTweens::Show(mainPanel.get(), false);
    if (AdsManager::Instance) AdsManager::Instance->CallInterstitialAd(AdPlacement::Loading2);
}

void MainMenuController::onCharacterPressed() {
    const GameObject* panel = mainPanel.get();
    // The character can be pressed in the scene itself, so a press counts only while the main
    // panel is really on screen, not during a run or with the selection open.
    if (Game::gameState != GameState::Start || !panel || !panel->activeInHierarchy()) return;
    onSelectCharacterClick();
}

bool MainMenuController::CallOperation(std::string_view name) {
    using Operation = void (MainMenuController::*)();
    // Lets an operation be called by its name. The match is exact, including case, and a new
    // operation is reachable this way only once it has a row here.
    static constexpr std::pair<std::string_view, Operation> kOperations[] = {
        {"onPlayClick", &MainMenuController::onPlayClick},
        {"onSelectCharacterClick", &MainMenuController::onSelectCharacterClick},
        {"onCharacterPressed", &MainMenuController::onCharacterPressed},
        {"close1", &MainMenuController::close1},
        {"OnSettingsClicked", &MainMenuController::OnSettingsClicked},
        {"OnCloseClicked", &MainMenuController::OnCloseClicked},
        {"OnEditClicked", &MainMenuController::OnEditClicked},
        {"onDone", &MainMenuController::onDone},
        {"tips", &MainMenuController::tips},
        {"onTipsOK", &MainMenuController::onTipsOK},
        {"RateUs", &MainMenuController::RateUs},
        {"MoreApps", &MainMenuController::MoreApps},
        {"UpdateCoins", &MainMenuController::UpdateCoins},
        {"UpdateGems", &MainMenuController::UpdateGems},
        {"UpdateAllBoosts", &MainMenuController::UpdateAllBoosts},
        {"playRunAnim", &MainMenuController::playRunAnim},
    };
    for (const auto& [operation, fn] : kOperations) {
        if (operation != name) continue;
        (this->*fn)();
        return true;
    }
    // An unknown name changes nothing; the caller learns of it from the result.
    return false;
}

void MainMenuController::close1() { PanelTweens::Show(mainPanel.get(), true); }

void MainMenuController::AddHoverBoards(int n) {
    // HoverCount is the number and hoverCount the text showing it. Add returns the new total, so
    // the two are set from the same value.
    HoverCount = Balances::Of(engine()).Add(Balance::HoverBoards, n, keys::kMenuHoverBoards);
    if (hoverCount) hoverCount->SetText(HoverCount);
}

void MainMenuController::OnBalanceChanged(Balance balance, std::int32_t value) {
    // A change counts the counters to their new number; start-up shows them as they are.
    switch (balance) {
        case Balance::Coins:
            // Coins, gems and the boost lists are read from the store again rather than taken from
            // `value`, so the store must hold the new balance by the time the signal arrives.
            ShowCoins(true);
            break;
        case Balance::Gems:
            ShowGems(true);
            break;
        case Balance::HoverBoards:
            // Kept in step here too, so changes made elsewhere also reach the menu's own copy.
            HoverCount = value;
            if (hoverCount)
                Flourishes::CountTo(*hoverCount, std::to_string(HoverCount),
                                    CurrentComfort().reducedMotion);
            ShowBoosts(true);
            break;
        case Balance::Jetpacks:
        case Balance::Magnets:
            ShowBoosts(true);
            break;
    }
}

void MainMenuController::UpdateCoins() { ShowCoins(false); }
void MainMenuController::UpdateGems() { ShowGems(false); }
void MainMenuController::UpdateAllBoosts() { ShowBoosts(false); }

void MainMenuController::ShowCoins(bool counted) {
    ShowAll(coinsText, Counter(keys::Coins.Read(engine().prefs()), "00"), counted);
}
void MainMenuController::ShowGems(bool counted) {
    ShowAll(gemsText, Counter(keys::GemsCount.Read(engine().prefs()), "00"), counted);
}

void MainMenuController::ShowBoosts(bool counted) {
    // One change redraws all three boost counts; those that did not change are given the number
    // they already show.
    Prefs& p = engine().prefs();
    ShowAll(hoverboardCountText, Counter(keys::HoverBoard.Read(p), "0"), counted);
    ShowAll(jetpackCountText, Counter(keys::Jetpacks.Read(p), "0"), counted);
    ShowAll(magnetCountText, Counter(keys::Magnets.Read(p), "0"), counted);
}

void MainMenuController::playRunAnim() {
    // Relies on _index naming the model that is active under the runner; an index with no model is
    // passed over.
    if (GameObject* model = Entry(_playerScript, _index)) {
        if (auto* animator = model->GetComponentInChildren<Animator>(true)) animator->Play("Run");
    }
}

}  // namespace dl
