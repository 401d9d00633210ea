#pragma once
// The run controller: moves a run through its states and holds the tuning values that the runner,
// the track and the power-ups read.
#include <array>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "core/game.hpp"
#include "core/run_links.hpp"
#include "core/run_widgets.hpp"
#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/signal.hpp"

namespace dl {

// The run controller's tuning values with their constructor defaults; the scene data fills the
// same struct, so a value it leaves out keeps its default.
struct GameManagerTuning {
    std::array<float, 3> lanePositions{-1.0f, 0.0f, 1.0f};
    float playerStartSpeed = 1.0f;
    float playerLeftRightSpeed = 1.0f;
    float jumpHeight = 40.0f;
    float jumpHeight_P = 40.0f;
    float gravity = 120.0f;
    float jetPackHeight = 30.0f;
    float speedBoostDueToJetPack = 2.0f;
    int powerDuration = 7;
    float gapBetweenCoins = 6.0f;
    int numberOfUpperCoins = 0;
    glm::vec4 platformCurveAmount{0.0f};
};

class GameManager : public Component, public GameManagerTuning {
  public:
    // The one controller of the scene, set at creation.
    static inline GameManager* instance = nullptr;

    float saveMeDuration = 0.0f;
    int multiplierFactor = 0;
    const Template* explodeParticle = nullptr;
    const Template* multiplierParticle = nullptr;
    const Template* jumpCoins = nullptr;
    // The obstacle group the runner crashed into (a barricade, or every car of a train); hidden
    // when a revive resumes the run.
    std::vector<ObjectRef> destroyOnSaveMe;
    // The in-run interface of the revive and game-over flow, handed over by the scene builder.
    RunWidgets widgets;

    // The scene's tuning, or the defaults when there is no run controller (a bare runner).
    [[nodiscard]] static const GameManagerTuning& Tuning() noexcept;

    // What the run reaches outside the run core; the play scene sets it when it is built. Until
    // then every answer is "nothing there".
    void SetLinks(std::unique_ptr<RunLinks> links) noexcept;
    [[nodiscard]] RunLinks& links() const noexcept;
    // The run controller's links, or "nothing there" when there is no run controller.
    [[nodiscard]] static RunLinks& CurrentLinks() noexcept;

    // Revive offer: the ring fills while the player may revive.
    static constexpr float kRingStep = 0.03f;
    static constexpr double kRingHalfPeriod = 0.05;
    static constexpr float kReviveDigit = 0.5f;
    static constexpr float kPanelHideDelay = 0.25f;
    static constexpr float kReviveExtraPowerTime = 5.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartGame();
    void GameIsPaused();
    void GameIsResumed();
    void GameIsOver();

    void saveMe();
    void SaveMeAfterRewardRevive();
    void GameOver();
    Task saveMeEvent();
    Task countDownOnSaveMe();
    Task SaveMePopupE();
    Task GameOverAfterRewardNotAvailable();
    [[nodiscard]] bool OfferRunning() const;
    // True from a crash until a revive begins or the run ends: while the player may revive.
    [[nodiscard]] bool OfferOpen() const;

    // Run started: first the run model ("Run" animation), then the HUD.
    [[nodiscard]] Sink<> runStartedModel() { return runStartedModel_.sink(); }
    [[nodiscard]] Sink<> runStartedHud() { return runStartedHud_.sink(); }
    // Crashed: the revive offer hears it before the state turns GameOver, the HUD after.
    [[nodiscard]] Sink<> crashedReviveOffer() { return crashedReviveOffer_.sink(); }
    [[nodiscard]] Sink<> crashedHud() { return crashedHud_.sink(); }
    // Resume asks the runner's animation for "Run".
    [[nodiscard]] Sink<> runAnimationRequested() { return runAnimationRequested_.sink(); }

    static constexpr float kPausedTimeScale = 0.0000001f;

  private:
    void OnCrashedShowOffer();
    // The revive, whichever way it was paid: the countdown over the closing offer.
    void BeginRevive();

    enum class Offer { Closed, Open, Reviving, Over };
    Offer offer_ = Offer::Closed;
    // The ring's half steps are due at the crash's game time plus whole half periods.
    double ringStart_ = 0.0;
    int ringHalfSteps_ = 0;
    std::unique_ptr<RunLinks> links_;
    TaskHandle offerCountdown_;
    Signal<> runStartedModel_;
    Signal<> runStartedHud_;
    Signal<> crashedReviveOffer_;
    Signal<> crashedHud_;
    Signal<> runAnimationRequested_;
};

}  // namespace dl
