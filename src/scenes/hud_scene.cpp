#include "scenes/hud_scene.hpp"

#include <string>

#include "core/game_manager.hpp"
#include "hud/ui_controller.hpp"
#include "menus/elements_animation.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace dl::scenes {

namespace {

// Widgets in reference units (576 x 1024, origin bottom left).
template <class W>
W& Make(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size,
        bool shown = true) {
    auto& o = e.CreateObject(name, &parent);
    o.transform().SetLocalPosition({at.x, at.y, 0.0f});
    auto& w = o.AddComponent<W>();
    w.size = size;
    o.SetActive(shown);
    return w;
}

Text& MakeText(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, float fontSize,
               TextAlign align = TextAlign::Center, bool shown = true) {
    auto& t = Make<Text>(e, parent, name, at, {200.0f, fontSize * 1.3f}, shown);
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

Image& MakeIcon(Engine& e, GameObject& parent, const std::string& name, const char* sprite,
                glm::vec2 at, bool shown = true) {
    auto& i = Make<Image>(e, parent, name, at, {44.0f, 44.0f}, shown);
    i.sprite = sprite;
    return i;
}

GameObject& MakePanel(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at,
                      glm::vec2 size, glm::vec4 color) {
    auto& w = Make<Widget>(e, parent, name, at, size, false);
    w.color = color;
    w.layer = 5;
    return w.gameObject();
}

Button& MakeButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label,
                   glm::vec2 at, glm::vec2 size = {220.0f, 70.0f}) {
    auto& b = Make<Button>(e, parent, name, at, size);
    b.label = label;
    b.layer = 6;
    return b;
}

// The panel pops in by scale (its exit is the same tween reversed), in real time so it plays while
// the game clock is slowed.
void PopIn(GameObject& panel, float seconds) {
    auto& tween = panel.AddComponent<Tween>();
    tween.kind = TweenKind::Scale;
    tween.from = {0.0f, 0.0f, 1.0f};
    tween.to = {1.0f, 1.0f, 1.0f};
    tween.duration = seconds;
    tween.ease = Ease::OutBack;
    auto& anim = panel.AddComponent<ElementsAnimation>();
    anim.tweenSelection = ElementsAnimation::Tweens::Scale;
    anim.tweens.push_back(panel.ref());
    anim.animationDelays.push_back(0.0f);
}

// Parts of a panel slide in from the left one after another.
void SlideIn(GameObject& panel, std::initializer_list<GameObject*> parts, float seconds,
             float step) {
    auto& anim = panel.AddComponent<ElementsAnimation>();
    anim.tweenSelection = ElementsAnimation::Tweens::Position;
    for (GameObject* part : parts) {
        const glm::vec3 shown = part->transform().localPosition();
        auto& tween = part->AddComponent<Tween>();
        tween.kind = TweenKind::Position;
        tween.from = shown + glm::vec3(-600.0f, 0.0f, 0.0f);
        tween.to = shown;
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

void BuildRunPanels(Engine& e, GameObject& root, UIController& ui, RunWidgets& run) {
    const glm::vec4 kPanel{0.08f, 0.1f, 0.2f, 0.85f};

    // The revive offer: the ring fills while the player may spend a gem or watch a video.
    auto& saveMe = MakePanel(e, root, "saveMe", {288, 560}, {420, 360}, kPanel);
    run.saveMe = saveMe.ref();
    MakeText(e, saveMe, "saveMeTitle", {0, 120}, 40).SetText("Save me!");
    auto& ring = Make<Image>(e, saveMe, "fillParent", {0, 10}, {150, 150});
    ring.fillMethod = FillMethod::Radial360;
    ring.fillAmount = 0.0f;
    ring.sprite = "ring";
    run.fillParent = &ring;
    BindRun(MakeButton(e, saveMe, "saveMeButton", "Revive", {0, -120}), "saveMe",
            [](GameManager& gm) { gm.saveMe(); });
    PopIn(saveMe, 0.2f);

    auto& noVideo = MakePanel(e, root, "rewardedNotAvailablePopup", {288, 300}, {460, 110}, kPanel);
    run.rewardedNotAvailablePopup = noVideo.ref();
    MakeText(e, noVideo, "rewardedNotAvailableText", {0, 0}, 26)
        .SetText("No video available. Please try later.");
    PopIn(noVideo, 0.3f);

    // The end of the run: figures, the selected character's figure, restart and home.
    auto& over = MakePanel(e, root, "gameOverPanel", {288, 520}, {480, 620}, kPanel);
    run.gameOverPanel = over.ref();
    MakeText(e, over, "gameOverTitle", {0, 250}, 48).SetText("Game Over");
    MakeText(e, over, "scoreLabel", {-100, 160}, 28).SetText("Score");
    run.scoreText = &MakeText(e, over, "scoreText", {100, 160}, 32);
    MakeText(e, over, "coinLabel", {-100, 110}, 28).SetText("Coins");
    run.coin_Text = &MakeText(e, over, "coin_Text", {100, 110}, 32);
    MakeText(e, over, "gemLabel", {-100, 60}, 28).SetText("Gems");
    run.gem_Text = &MakeText(e, over, "gem_Text", {100, 60}, 32);
    auto& figures = e.CreateObject("LevelFailedCharacters", &over);
    run.LevelFailedCharacters = figures.ref();
    figures.transform().SetLocalPosition({0, -60, 0});
    for (int i = 0; i < 8; ++i) {
        auto& fig = MakeIcon(e, figures, "LevelFailedCharacter" + std::to_string(i), "character",
                             {0, 0}, false);
        fig.size = {120, 160};
        fig.sprite = "character" + std::to_string(i);
    }
    auto& restart = MakeButton(e, over, "RestartButton", "Restart", {-110, -240}, {196, 70});
    restart.AddListener("RestartButtonClicked", [&ui] { ui.RestartButtonClicked(); });
    auto& home = MakeButton(e, over, "HomeButton", "Home", {110, -240}, {196, 70});
    home.AddListener("onHomeClicked", [&ui] { ui.onHomeClicked(); });
    PopIn(over, 0.35f);

    // The pause panel.
    auto& pausePanel = MakePanel(e, root, "pausePanel", {288, 520}, {440, 560}, kPanel);
    ui.pausePanel = pausePanel.ref();
    MakeText(e, pausePanel, "pauseTitle", {0, 220}, 48).SetText("Paused");
    ui.P_Score = &MakeText(e, pausePanel, "P_Score", {0, 140}, 32);
    ui.P_Coins = &MakeText(e, pausePanel, "P_Coins", {0, 95}, 28);
    ui.P_Gems = &MakeText(e, pausePanel, "P_Gems", {0, 50}, 28);
    auto& resume = MakeButton(e, pausePanel, "ResumeButton", "Resume", {0, -40});
    resume.AddListener("onResumeClicked", [&ui] { ui.onResumeClicked(); });
    auto& pauseRestart = MakeButton(e, pausePanel, "PauseRestartButton", "Restart", {0, -130});
    pauseRestart.AddListener("onRestartClicked", [&ui] { ui.onRestartClicked(); });
    pauseRestart.AddListener("RestartButtonClicked", [&ui] { ui.RestartButtonClicked(); });
    auto& pauseHome = MakeButton(e, pausePanel, "PauseHomeButton", "Home", {0, -220});
    pauseHome.AddListener("onHomeClicked", [&ui] { ui.onHomeClicked(); });
    SlideIn(pausePanel, {&resume.gameObject(), &pauseRestart.gameObject(), &pauseHome.gameObject()},
            0.25f, 0.08f);

    // The gems popup and the main-menu button it locks.
    auto& gems = MakePanel(e, root, "gemsPopUp", {288, 520}, {420, 240}, kPanel);
    ui.gemsPopUp = gems.ref();
    MakeText(e, gems, "gemsPopUpText", {0, 40}, 28).SetText("Gems buy revives.");
    MakeButton(e, gems, "OKButton", "OK", {0, -60}).AddListener("OKBtn", [&ui] { ui.OKBtn(); });
    PopIn(gems, 0.25f);
    auto& mainMenu = MakeButton(e, root, "mainMenu", "Menu", {288, 60});
    mainMenu.gameObject().SetActive(false);
    mainMenu.AddListener("MainMenuButtonClicked", [&ui] { ui.MainMenuButtonClicked(); });
    ui.mainMenu = &mainMenu;
}

}  // namespace

Hud BuildHud(Engine& engine) {
    auto& canvas = engine.CreateObject("Canvas");
    auto& root = engine.CreateObject("UIController", &canvas);
    auto& ui = root.AddComponent<UIController>();

    // Top right: score, coins and gems, shown when the run starts.
    // Right-aligned counters end 20 units in from the screen's right edge.
    ui.scoreImage = &MakeIcon(engine, root, "scoreImage", "score", {390, 980}, false);
    ui.score_Text = &MakeText(engine, root, "score_Text", {476, 980}, 36, TextAlign::Right, false);
    ui.coinImage = &MakeIcon(engine, root, "coinImage", "coin", {390, 930}, false);
    ui.coinText = &MakeText(engine, root, "coinText", {476, 930}, 30, TextAlign::Right, false);
    ui.GemImage = &MakeIcon(engine, root, "GemImage", "gem", {390, 880}, false);
    ui.GemText = &MakeText(engine, root, "GemText", {476, 880}, 30, TextAlign::Right);
    for (Text* t : {ui.score_Text, ui.coinText, ui.GemText}) t->size.x = 160.0f;

    // Top left: points still to the best score, the best score, the multiplier. The texts start
    // clear of their icons.
    ui.HighScoreImage = &MakeIcon(engine, root, "HighScoreImage", "best", {120, 980});
    ui.HighScore = &MakeText(engine, root, "HighScore", {250, 980}, 28, TextAlign::Left);
    ui.HighScore_MP = &MakeText(engine, root, "HighScore_MP", {250, 940}, 22, TextAlign::Left);
    ui.multiplierImage = &MakeIcon(engine, root, "multiplierImage", "multiplier", {120, 900});
    ui.speedMultiplier =
        &MakeText(engine, root, "speedMultiplier", {250, 900}, 26, TextAlign::Left);
    ui.speedMultiplier->SetText("x1");

    auto& pause = Make<Button>(engine, root, "pauseButton", {44, 980}, {64, 64}, false);
    pause.label = "II";

    auto& boosts = engine.CreateObject("boostsParent", &root);
    boosts.transform().SetLocalPosition({288, 70, 0});
    // Holds the in-run boost buttons; the strip itself is not drawn.
    auto& strip = boosts.AddComponent<Widget>();
    strip.size = {560, 100};
    strip.color = {0.0f, 0.0f, 0.0f, 0.0f};
    boosts.SetActive(false);
    ui.boostsParent = boosts.ref();
    ui.pauseButton = &pause;

    // Power-up timer bars: one shared bar for the timed power-ups, one for the hoverboard.
    static constexpr const char* kIcons[] = {"multiplier", "inverso", "jump", "magnet", "jetpack"};
    for (std::size_t i = 0; i < 5; ++i)
        ui.powerUpImage[i] =
            &MakeIcon(engine, root, std::string("powerUpImage") + std::to_string(i), kIcons[i],
                      {60, 220}, false);
    ui.Bar = &Make<Image>(engine, root, "Bar", {170, 220}, {160, 18}, false);
    ui.Bar->fillMethod = FillMethod::Horizontal;
    ui.Bar->sprite = "bar";
    ui.powerUpImage2 = &MakeIcon(engine, root, "powerUpImage2", "hoverboard", {60, 270}, false);
    ui.HoverBoatBar = &Make<Image>(engine, root, "HoverBoatBar", {170, 270}, {160, 18}, false);
    ui.HoverBoatBar->fillMethod = FillMethod::Horizontal;
    ui.HoverBoatBar->sprite = "bar";

    ui.countDown = &MakeText(engine, root, "countDown", {288, 600}, 120, TextAlign::Center, false);
    pause.AddListener("onPauseClicked", [&ui] { ui.onPauseClicked(); });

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
