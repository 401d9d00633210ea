#include "scenes/hud_scene.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/elements_animation.hpp"
#include "platform/services/ads_service.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "powerups/power_kinds.hpp"
#include "scenes/ui_builders.hpp"

namespace dl::scenes {

namespace {

// Widgets in reference units (576 x 1024, origin bottom left); a child's place is relative to its
// parent widget's centre.
constexpr float kScreenWidth = 576.0f;
constexpr float kScreenHeight = 1024.0f;
constexpr float kIcon = 44.0f;
// The top rows: the first one's centre under the safe margin, then one every 52 units.
constexpr float kTopRow = kScreenHeight - kHudSafeMargin - 26.0f;
constexpr float kRowStep = 52.0f;
// The lowest row: the boost buttons' strip, 100 tall, on the advert banner's strip.
constexpr float kBottomRow = services::kBannerStripHeight + 8.0f + 50.0f;
// Gap between an icon and the number beside it.
constexpr float kIconGap = 10.0f;

const glm::vec4 kCaptionColor{0.96f, 0.98f, 1.0f, 1.0f};

using ui::Make;

// A text in a box `width` wide, tall enough for one line of its font.
Text& MakeText(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, float fontSize,
               float width, TextAlign align = TextAlign::Center, bool shown = true) {
    auto& t = Make<Text>(e, parent, name, at, {width, fontSize * 1.3f}, shown);
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

// A fixed caption that says what a number beside it is.
Text& MakeCaption(Engine& e, GameObject& parent, const std::string& name, const char* caption,
                  glm::vec2 at, float fontSize, float width, TextAlign align = TextAlign::Left) {
    Text& t = MakeText(e, parent, name, at, fontSize, width, align);
    t.SetText(caption);
    t.color = kCaptionColor;
    return t;
}

Image& MakeIcon(Engine& e, GameObject& parent, const std::string& name, std::string_view sprite,
                glm::vec2 at, bool shown = true, float size = kIcon) {
    auto& i = Make<Image>(e, parent, name, at, {size, size}, shown);
    i.sprite = std::string(sprite);
    return i;
}

GameObject& MakePanel(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at,
                      glm::vec2 size, glm::vec4 color) {
    auto& w = Make<Widget>(e, parent, name, at, size, false);
    w.color = color;
    w.layer = kPanelLayer;
    return w.gameObject();
}

Button& MakeButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                   glm::vec2 at, glm::vec2 size = {220.0f, 70.0f}) {
    auto& b = Make<Button>(e, parent, name, at, size);
    b.label = label;
    b.layer = kPanelButtonLayer;
    return b;
}

// One figure of a panel, centred at `at` in `parent`: an icon, a caption saying what it is, and
// the number right-aligned at the row's end.
Text& MakeFigureRow(Engine& e, GameObject& parent, const std::string& name,
                    const std::string& captionName, const char* sprite, const char* caption,
                    glm::vec2 at, float halfWidth) {
    const float iconX = -halfWidth + 18.0f;
    MakeIcon(e, parent, name + "Icon", sprite, at + glm::vec2(iconX, 0.0f), true, 36.0f);
    const float captionLeft = iconX + 18.0f + 12.0f;
    MakeCaption(e, parent, captionName, caption, at + glm::vec2(captionLeft / 2.0f, 0.0f), 26.0f,
                -captionLeft);
    return MakeText(e, parent, name, at + glm::vec2(halfWidth / 2.0f, 0.0f), 30.0f, halfWidth,
                    TextAlign::Right);
}

// A row of the pause panel: an object of its own, so that it slides as one.
Text& MakePauseRow(Engine& e, GameObject& panel, const std::string& name, const char* sprite,
                   const char* caption, float y, float halfWidth) {
    auto& row = e.CreateObject(name + "Row", &panel);
    row.transform().SetLocalPosition({0.0f, y, 0.0f});
    return MakeFigureRow(e, row, name, name + "Label", sprite, caption, {0.0f, 0.0f}, halfWidth);
}

using ui::IconBefore;
using ui::PopIn;

// Parts of a panel grow in where they stand one after another, and shrink away again on its exit,
// never leaving the panel.
void GrowIn(GameObject& panel, std::initializer_list<GameObject*> parts, float seconds,
            float step) {
    auto& anim = panel.AddComponent<ElementsAnimation>();
    anim.tweenSelection = ElementsAnimation::Tweens::Scale;
    for (GameObject* part : parts) {
        auto& tween = part->AddComponent<Tween>();
        tween.kind = TweenKind::Scale;
        tween.from = {0.0f, 0.0f, 1.0f};
        tween.to = {1.0f, 1.0f, 1.0f};
        tween.duration = seconds;
        tween.ease = Ease::OutCubic;
        anim.tweens.push_back(part->ref());
        anim.animationDelays.push_back(step);
    }
}

// Calls an operation of the run controller at click time (it is made after the HUD).
template <class Fn>
void BindRun(Button& b, const std::string& op, Fn fn) {
    b.AddListener(op, [fn] {
        if (GameManager::instance) fn(*GameManager::instance);
    });
}

// Top right: score, coins and gems, each number right-aligned against its icon at the screen's
// edge. The numbers are the icons' children, so hiding an icon (pause, game over) hides its number.
void BuildCounters(Engine& e, GameObject& root, UIController& ui) {
    const float iconX = kScreenWidth - kHudSafeMargin - kIcon / 2.0f;
    const float numberWidth = 150.0f;
    const glm::vec2 numberAt{-(kIcon / 2.0f + kIconGap + numberWidth / 2.0f), 0.0f};
    ui.scoreImage = &MakeIcon(e, root, "scoreImage", "score", {iconX, kTopRow}, false);
    ui.score_Text = &MakeText(e, ui.scoreImage->gameObject(), "score_Text", numberAt, 36.0f,
                              numberWidth, TextAlign::Right, false);
    ui.coinImage = &MakeIcon(e, root, "coinImage", "coin", {iconX, kTopRow - kRowStep}, false);
    ui.coinText = &MakeText(e, ui.coinImage->gameObject(), "coinText", numberAt, 30.0f, numberWidth,
                            TextAlign::Right, false);
    ui.GemImage = &MakeIcon(e, root, "GemImage", "gem", {iconX, kTopRow - 2 * kRowStep}, false);
    ui.GemText = &MakeText(e, ui.GemImage->gameObject(), "GemText", numberAt, 30.0f, numberWidth,
                           TextAlign::Right);
}

// Top left, beside the pause button: the trophy with the points still to the best score and the
// best score itself, each with its caption; under them the multiplier star with "x1" or "x2".
void BuildBestColumn(Engine& e, GameObject& root, UIController& ui) {
    const float pauseSize = 64.0f;
    auto& pause = Make<Button>(
        e, root, "pauseButton",
        {kHudSafeMargin + pauseSize / 2.0f, kScreenHeight - kHudSafeMargin - pauseSize / 2.0f},
        {pauseSize, pauseSize}, false);
    pause.label = "II";
    pause.icon = "pause";
    pause.AddListener("onPauseClicked", [&ui] { ui.onPauseClicked(); });
    ui.pauseButton = &pause;

    const float iconX = kHudSafeMargin + pauseSize + 12.0f + kIcon / 2.0f;
    // Columns right of the icon, relative to its centre: captions, then numbers.
    const float captionLeft = kIcon / 2.0f + kIconGap - 2.0f, captionWidth = 78.0f;
    const float numberLeft = captionLeft + captionWidth + 6.0f, numberWidth = 108.0f;
    const float captionX = captionLeft + captionWidth / 2.0f;
    const float numberX = numberLeft + numberWidth / 2.0f;

    ui.HighScoreImage = &MakeIcon(e, root, "HighScoreImage", "best", {iconX, kTopRow});
    GameObject& trophy = ui.HighScoreImage->gameObject();
    ui.HighScore =
        &MakeText(e, trophy, "HighScore", {numberX, 0.0f}, 30.0f, numberWidth, TextAlign::Left);
    // Zero points to go until the first frame says otherwise, never a caption with no number.
    ui.HighScore->SetText("0");
    // The caption goes with its number: both hide once the best score is passed.
    // Read at arm's length: captions no smaller than the counters' numbers are by much.
    MakeCaption(e, ui.HighScore->gameObject(), "HighScoreLabel", "to best",
                {captionX - numberX, 0.0f}, 20.0f, captionWidth);
    const float bestRow = -kRowStep;
    ui.HighScore_MP = &MakeText(e, trophy, "HighScore_MP", {numberX, bestRow}, 28.0f, numberWidth,
                                TextAlign::Left);
    MakeCaption(e, ui.HighScore_MP->gameObject(), "HighScore_MPLabel", "best",
                {captionX - numberX, 0.0f}, 20.0f, captionWidth);

    ui.multiplierImage =
        &MakeIcon(e, root, "multiplierImage", "multiplier", {iconX, kTopRow - 2 * kRowStep});
    ui.speedMultiplier = &MakeText(e, ui.multiplierImage->gameObject(), "speedMultiplier",
                                   {captionX, 0.0f}, 26.0f, captionWidth, TextAlign::Left);
    ui.speedMultiplier->SetText("x1");
}

// Bottom left, over the boost buttons: one shared bar for the timed power-ups, one for the
// hoverboard, each after its icon.
void BuildPowerUpBars(Engine& e, GameObject& root, UIController& ui) {
    const float iconX = kHudSafeMargin + kIcon / 2.0f;
    const glm::vec2 barSize{160.0f, 18.0f};
    const float barX = iconX + kIcon / 2.0f + kIconGap + barSize.x / 2.0f;
    constexpr float kBarRow = kBottomRow + 122.0f;
    // Each shared-bar power-up's icon, made in the order of the icons' indices.
    std::vector<const PowerKind*> byIcon;
    for (const PowerKind& kind : PowerKinds::All()) {
        if (kind.iconIndex < 0) continue;
        const auto i = static_cast<std::size_t>(kind.iconIndex);
        if (byIcon.size() <= i) byIcon.resize(i + 1, nullptr);
        byIcon[i] = &kind;
    }
    ui.powerUpImage.assign(byIcon.size(), nullptr);
    for (std::size_t i = 0; i < byIcon.size(); ++i) {
        if (!byIcon[i]) continue;
        ui.powerUpImage[i] = &MakeIcon(e, root, "powerUpImage" + std::to_string(i), byIcon[i]->icon,
                                       {iconX, kBarRow}, false);
    }
    // Inverso's icon says what it does, over its bar: it shows and hides with the icon.
    const float captionWidth = 290.0f;
    if (Image* inverso =
            ui.powerUpImage[static_cast<std::size_t>(PowerKinds::Of(Power::Inverso).iconIndex)])
        MakeCaption(e, inverso->gameObject(), "inversoCaption", "Left and right swapped",
                    {kIcon / 2.0f + kIconGap + captionWidth / 2.0f, 26.0f}, 20.0f, captionWidth);
    ui.Bar = &Make<Image>(e, root, "Bar", {barX, kBarRow}, barSize, false);
    ui.Bar->fillMethod = FillMethod::Horizontal;
    ui.Bar->sprite = "bar";
    ui.powerUpImage2 = &MakeIcon(e, root, "powerUpImage2", PowerKinds::Of(Power::HoverBoard).icon,
                                 {iconX, kBarRow + 50.0f}, false);
    ui.HoverBoatBar =
        &Make<Image>(e, root, "HoverBoatBar", {barX, kBarRow + 50.0f}, barSize, false);
    ui.HoverBoatBar->fillMethod = FillMethod::Horizontal;
    ui.HoverBoatBar->sprite = "bar";
}

void BuildRunPanels(Engine& e, GameObject& root, UIController& ui, RunWidgets& run) {
    const glm::vec4 kPanel{0.08f, 0.1f, 0.22f, 1.0f};

    // The revive offer: the ring fills while the player may spend a gem or watch a video.
    auto& saveMe = MakePanel(e, root, "saveMe", {288, 560}, {420, 360}, kPanel);
    run.saveMe = saveMe.ref();
    MakeText(e, saveMe, "saveMeTitle", {0, 130}, 40, 380).SetText("Save me!");
    auto& ring = Make<Image>(e, saveMe, "fillParent", {0, 30}, {140, 140});
    ring.fillMethod = FillMethod::Radial360;
    ring.fillAmount = 0.0f;
    ring.sprite = "ring";
    run.fillParent = &ring;
    // What the revive costs; the run controller words it at each crash.
    run.saveMeCost = &MakeText(e, saveMe, "saveMeCost", {0, -65}, 22, 380);
    BindRun(MakeButton(e, saveMe, "saveMeButton", "Revive", {0, -125}), "saveMe",
            [](GameManager& gm) { gm.saveMe(); });
    PopIn(saveMe, 0.2f);

    auto& noVideo = MakePanel(e, root, "rewardedNotAvailablePopup", {288, 300}, {480, 110}, kPanel);
    run.rewardedNotAvailablePopup = noVideo.ref();
    MakeText(e, noVideo, "rewardedNotAvailableText", {0, 0}, 24, 450)
        .SetText("No video available. Please try later.");
    PopIn(noVideo, 0.3f);

    // The end of the run: figures, the selected character's figure, restart and home.
    auto& over = MakePanel(e, root, "gameOverPanel", {288, 520}, {480, 620}, kPanel);
    // Over the revive offer, which is still closing when the run ends.
    over.GetComponent<Widget>()->layer = kEndPanelLayer;
    run.gameOverPanel = over.ref();
    MakeText(e, over, "gameOverTitle", {0, 245}, 48, 440).SetText("Game Over");
    const float overHalf = 190.0f;
    run.scoreText =
        &MakeFigureRow(e, over, "scoreText", "scoreLabel", "score", "Score", {0, 170}, overHalf);
    run.coin_Text =
        &MakeFigureRow(e, over, "coin_Text", "coinLabel", "coin", "Coins", {0, 120}, overHalf);
    run.gem_Text =
        &MakeFigureRow(e, over, "gem_Text", "gemLabel", "gem", "Gems", {0, 70}, overHalf);
    auto& figures = e.CreateObject("LevelFailedCharacters", &over);
    run.LevelFailedCharacters = figures.ref();
    figures.transform().SetLocalPosition({0, -65, 0});
    for (int i = 0; i < 8; ++i) {
        auto& fig = MakeIcon(e, figures, "LevelFailedCharacter" + std::to_string(i), "character",
                             {0, 0}, false);
        fig.size = {120, 160};
        fig.sprite = "character" + std::to_string(i);
    }
    auto& restart = MakeButton(e, over, "RestartButton", "Restart", {-110, -240}, {196, 70});
    restart.AddListener("RestartButtonClicked", [&ui] { ui.RestartButtonClicked(); });
    IconBefore(restart, "restart");
    auto& home = MakeButton(e, over, "HomeButton", "Home", {110, -240}, {196, 70});
    home.AddListener("onHomeClicked", [&ui] { ui.onHomeClicked(); });
    IconBefore(home, "home");
    PopIn(over, 0.35f);

    // The pause panel. Its contents grow in, and shrink away again when play resumes, so the
    // resume countdown stands on the bare panel until it goes.
    auto& pausePanel = MakePanel(e, root, "pausePanel", {288, 520}, {440, 560}, kPanel);
    ui.pausePanel = pausePanel.ref();
    auto& pauseTitle = MakeText(e, pausePanel, "pauseTitle", {0, 215}, 48, 400);
    pauseTitle.SetText("Paused");
    const float pauseHalf = 180.0f;
    ui.P_Score = &MakePauseRow(e, pausePanel, "P_Score", "score", "Score", 140, pauseHalf);
    ui.P_Coins = &MakePauseRow(e, pausePanel, "P_Coins", "coin", "Coins", 90, pauseHalf);
    ui.P_Gems = &MakePauseRow(e, pausePanel, "P_Gems", "gem", "Gems", 40, pauseHalf);
    auto& resume = MakeButton(e, pausePanel, "ResumeButton", "Resume", {0, -55});
    resume.AddListener("onResumeClicked", [&ui] { ui.onResumeClicked(); });
    IconBefore(resume, "resume");
    auto& pauseRestart = MakeButton(e, pausePanel, "PauseRestartButton", "Restart", {0, -140});
    pauseRestart.AddListener("onRestartClicked", [&ui] { ui.onRestartClicked(); });
    pauseRestart.AddListener("RestartButtonClicked", [&ui] { ui.RestartButtonClicked(); });
    IconBefore(pauseRestart, "restart");
    auto& pauseHome = MakeButton(e, pausePanel, "PauseHomeButton", "Home", {0, -225});
    pauseHome.AddListener("onHomeClicked", [&ui] { ui.onHomeClicked(); });
    IconBefore(pauseHome, "home");
    GrowIn(pausePanel,
           {&pauseTitle.gameObject(), ui.P_Score->gameObject().parent(),
            ui.P_Coins->gameObject().parent(), ui.P_Gems->gameObject().parent(),
            &resume.gameObject(), &pauseRestart.gameObject(), &pauseHome.gameObject()},
           0.25f, 0.05f);

    // The gems popup and the main-menu button it locks.
    auto& gems = MakePanel(e, root, "gemsPopUp", {288, 520}, {420, 240}, kPanel);
    ui.gemsPopUp = gems.ref();
    MakeText(e, gems, "gemsPopUpText", {0, 40}, 28, 380).SetText("Gems buy revives.");
    MakeButton(e, gems, "OKButton", "OK", {0, -60}).AddListener("OKBtn", [&ui] { ui.OKBtn(); });
    PopIn(gems, 0.25f);
    auto& mainMenu = MakeButton(e, root, "mainMenu", "Menu", {288, kBottomRow});
    mainMenu.gameObject().SetActive(false);
    mainMenu.AddListener("MainMenuButtonClicked", [&ui] { ui.MainMenuButtonClicked(); });
    IconBefore(mainMenu, "home");
    ui.mainMenu = &mainMenu;
}

}  // namespace

Hud BuildHud(Engine& engine) {
    auto& canvas = engine.CreateObject("Canvas");
    auto& root = engine.CreateObject("UIController", &canvas);
    auto& ui = root.AddComponent<UIController>();

    BuildCounters(engine, root, ui);
    BuildBestColumn(engine, root, ui);

    auto& boosts = engine.CreateObject("boostsParent", &root);
    // Above the advert banner's strip: the pause and game-over banners come up under a run.
    boosts.transform().SetLocalPosition({kScreenWidth / 2.0f, kBottomRow, 0});
    // Holds the in-run boost buttons; the strip itself is not drawn.
    auto& strip = boosts.AddComponent<Widget>();
    strip.size = {kScreenWidth - 2.0f * kHudSafeMargin, 100};
    strip.color = {0.0f, 0.0f, 0.0f, 0.0f};
    boosts.SetActive(false);
    ui.boostsParent = boosts.ref();

    BuildPowerUpBars(engine, root, ui);

    ui.countDown = &MakeText(engine, root, "countDown", {kScreenWidth / 2.0f, 540}, 120, 200,
                             TextAlign::Center, false);
    ui.countDown->layer = kCountdownLayer;

    RunWidgets run;
    run.pauseButton = ui.pauseButton;
    run.GemText = ui.GemText;
    run.countDown = ui.countDown;
    run.scoreImage = ui.scoreImage;
    run.coinImage = ui.coinImage;
    run.multiplierImage = ui.multiplierImage;
    run.GemImage = ui.GemImage;
    run.HighScoreImage = ui.HighScoreImage;
    run.speedMultiplier = ui.speedMultiplier;
    run.HighScore = ui.HighScore;
    BuildRunPanels(engine, root, ui, run);
    return Hud{root, ui, run};
}

}  // namespace dl::scenes
