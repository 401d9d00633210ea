#pragma once
// The main menu: the main panel with play, the character selection, settings (sound on and off,
// the displayed player name), tips and the store links, and the counters of coins, gems and
// boosts. It also holds run-wide values the run reaches through it: the selected character,
// the hoverboards owned in memory, the counter refreshes and the timed popups.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"

namespace dl {

class Prefs;
enum class Balance : std::uint8_t;

class MainMenuController : public Component {
  public:
    static inline MainMenuController* instance = nullptr;
    // The selected character; survives scene reloads.
    static inline int _index = 0;

    static constexpr float kPanelCloseDelay = 0.5f;  // game time
    static constexpr float kPopupDelay = 0.5f;       // real time
    static constexpr float kRunCameraPitch = 14.0f;  // degrees

    // --- what the scene gives ---
    ObjectRef mainPanel;
    Button* tap = nullptr;  // non-interactive while the settings panel is open
    ObjectRef characterManager;
    ObjectRef settingsPanel;
    Button* edit = nullptr;
    Button* MusicOn = nullptr;   // shown while sound is off
    Button* MusicOff = nullptr;  // shown while sound is on
    Button* done = nullptr;
    InputField* playerName = nullptr;
    Text* Name = nullptr;
    ObjectRef tipsPanel;
    ObjectRef mainCamera;                     // the run camera
    ObjectRef MainMenuCamera;                 // its animator's bool "inSelection" picks the view
    std::vector<ObjectRef> initialCharacter;  // menu models, one per character
    std::vector<ObjectRef> _playerScript;     // run models under the runner, one per character
    glm::vec3 CameraPosition{0.0f};
    Text* hoverCount = nullptr;  // HoverCount during the run
    int HoverCount = 0;
    std::vector<Text*> coinsText;
    std::vector<Text*> gemsText;
    std::vector<Text*> hoverboardCountText;
    std::vector<Text*> jetpackCountText;
    std::vector<Text*> magnetCountText;
    // What play hands over to, from the run's side: the run camera's follow and swipe-input
    // components, the in-run countdown text and the in-run start countdown.
    Component* cameraFollow = nullptr;
    Component* swipeInput = nullptr;
    Text* countDown = nullptr;
    std::function<Task()> countDownOnStart;
    // The store links (web addresses).
    std::string storePageAddress;
    std::string developerPageAddress;

    // The name of the first reference the scene left unset, if any.
    [[nodiscard]] std::optional<std::string_view> MissingReference() const;

    void Start() override;
    void OnDestroy() override;
    // The operations above that take no argument, by name.
    bool CallOperation(std::string_view name) override;

    void onPlayClick();
    // An attempt at today's daily run: the same run on the day's track.
    void onDailyRunClick();
    void onSelectCharacterClick();
    // The waving character pressed: the selection opens, as with the characters button, while
    // the main panel is shown before a run.
    void onCharacterPressed();
    void close1();
    void OnSettingsClicked();
    void OnCloseClicked();
    void OnEditClicked();
    void onDone();
    // true: sound off; false: sound on.
    void OnMusicOnOff(bool value);
    void tips();
    void onTipsOK();
    void RateUs();
    void MoreApps();
    void PopupEnable(GameObject* popup);
    void PopupDisable(GameObject* popup);
    Task PopupEnableE(ObjectRef popup);
    Task PopupDisableE(ObjectRef popup);

    // Each reads the store at the moment of the call. The menu calls them itself whenever the
    // balances' owner announces a change (core/balances.hpp).
    void UpdateCoins();
    void UpdateGems();
    void UpdateAllBoosts();
    // Hoverboards won or spent (negative): the store, through the balances' owner, then the count
    // in memory and the counter. A fresh install holds kMenuHoverBoards.
    void AddHoverBoards(int n);
    // Plays "Run" on the selected run model; the run controller's run-started notification.
    void playRunAnim();

    // The run model chosen at start-up, so the runner animates the model that is shown.
    [[nodiscard]] Sink<GameObject&> runModelChosen() { return runModelChosen_.sink(); }

    // The character the menu starts on: the last one picked in this run of the app when it is
    // owned, otherwise the first (always owned).
    [[nodiscard]] static int StartingCharacter(int picked, const Prefs& prefs);

  private:
    Task CloseSettingsE();
    Task StartDailyAttempt();
    Task CloseTipsE();
    void ShowMusicButtons(bool soundOff);
    static void MuteAll(bool mute);
    void OpenAddress(std::string_view address, std::string_view what);

    // The counters of that balance show its new value; a hoverboard change also sets HoverCount,
    // so the count in memory follows every commit, another process's too.
    void OnBalanceChanged(Balance balance, std::int32_t value);
    // The refreshes; `counted`: what is drawn counts to the new number.
    void ShowCoins(bool counted);
    void ShowGems(bool counted);
    void ShowBoosts(bool counted);

    Signal<GameObject&> runModelChosen_;
    ScopedConnection runStarted_;
    ScopedConnection balancesChanged_;
    bool startingDaily_ = false;
};

}  // namespace dl
