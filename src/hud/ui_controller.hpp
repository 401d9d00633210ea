#pragma once
// The in-run interface: score and best-score counters every frame, the power-up timer bars, and the
// reaction to the run starting and the runner crashing.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/component.hpp"
#include "platform/signal.hpp"
#include "platform/task.hpp"
#include "platform/ui.hpp"
#include "powerups/player_power_manager.hpp"

namespace dl {

enum class Balance : std::uint8_t;

class UIController : public Component {
  public:
    static constexpr int kScoreOffset = -2;
    static constexpr float kDrainStep = 0.036f;
    static constexpr float kJetpackDrainStep = 0.12f;
    static constexpr float kDrainPeriod = 0.5f;

    // --- widgets the scene gives ---
    Text* score_Text = nullptr;
    Text* coinText = nullptr;
    Text* GemText = nullptr;
    Text* HighScore = nullptr;
    Text* HighScore_MP = nullptr;
    Image* scoreImage = nullptr;
    Image* coinImage = nullptr;
    Image* GemImage = nullptr;
    Image* multiplierImage = nullptr;
    Image* HighScoreImage = nullptr;
    Text* speedMultiplier = nullptr;
    Button* pauseButton = nullptr;
    ObjectRef boostsParent;
    // The shared bar's icons, by each power-up row's iconIndex (0 multiplier, 1 inverso, 2 jump,
    // 3 magnet, 4 jetpack).
    std::vector<Image*> powerUpImage;
    Image* Bar = nullptr;
    Image* powerUpImage2 = nullptr;
    Image* HoverBoatBar = nullptr;
    Text* countDown = nullptr;
    ObjectRef pausePanel;
    Text* P_Score = nullptr;
    Text* P_Coins = nullptr;
    Text* P_Gems = nullptr;
    ObjectRef gemsPopUp;
    Button* mainMenu = nullptr;
    // The in-run boost store: the popup, its buy buttons (one per boost, in the boost buttons'
    // index order), the not-enough-coins popup and the stock labels.
    ObjectRef ingameBoostStore;
    std::vector<ObjectRef> ingameBoostsBtns;
    ObjectRef notEnoughCoinsPopup;
    Text* hoverboardsCountText = nullptr;
    Text* jetpacksCountText = nullptr;
    Text* magnetsCountText = nullptr;

    static constexpr float kCountdownDigit = 0.7f;
    static constexpr float kPausePanelHide = 0.5f;
    static constexpr float kBoostStoreClose = 1.0f;  // real time

    // --- state ---
    int score = 0;
    int highScore = 0;
    int _index = 0;
    float initialScale = 1.0f;
    float finalScale = 0.0f;
    float duration = 0.0f;
    float lerpTime = 0.0f;
    bool isLerping = false;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void StartLerp(float _duration, int index);
    Task EnablePowerUp(int index);
    Task enableAnotherPowerUp();
    void OnGameStart();
    void OnCrashed();

    // Pause, resume, countdowns and the panels' buttons.
    void onPauseClicked();
    void onResumeClicked();
    Task countDownOnStart();
    Task countDownOnResume();
    Task WaitForRealSeconds(float waitTime);
    void onHomeClicked();
    void onRestartClicked();
    void RestartButtonClicked();
    void MainMenuButtonClicked();
    void OKBtn();
    // The boost store's close: after a second of real time the store goes and the resume
    // countdown runs on `owner`.
    Task DisablePopup(Component& owner);

  private:
    static void Show(Widget* w, bool on);
    // The shared bar's icon of that index, or null when the scene gave none.
    [[nodiscard]] Image* IconAt(int index) const noexcept;
    // The power-ups' timer bars and texts.
    void OnPowerStarted(Power power, float duration);
    void OnPowerEnded(Power power);
    Task ClosePausePanel();
    void ShowRunIcons(bool on);
    ScopedConnection started_;
    ScopedConnection crashed_;
    ScopedConnection powerStarted_;
    ScopedConnection powerEnded_;
    // The gem counter and the store's stock labels show each committed change of their balance
    // (core/balances.hpp), whoever made it.
    void OnBalanceChanged(Balance balance, std::int32_t value);
    ScopedConnection balancesChanged_;
    ScopedConnection coinsChanged_;
    ScopedConnection focus_;
    // Pauses so far: a resume countdown stops when another pause comes while it runs.
    std::uint32_t pauses_ = 0;
    // A resume countdown is running: the run is as good as on, so losing the focus pauses it.
    bool resuming_ = false;
};

}  // namespace dl
