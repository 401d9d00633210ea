#include "scenes/hud_scene.hpp"

#include <string>

#include "hud/ui_controller.hpp"
#include "platform/ui.hpp"

namespace dl::scenes {

namespace {

// Widgets in reference units (576 x 1024, origin bottom left).
template <class W>
W& Make(Engine& e, GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size, bool shown = true) {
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

Image& MakeIcon(Engine& e, GameObject& parent, const std::string& name, const char* sprite, glm::vec2 at,
                bool shown = true) {
    auto& i = Make<Image>(e, parent, name, at, {44.0f, 44.0f}, shown);
    i.sprite = sprite;
    return i;
}

}  // namespace

GameObject& BuildHud(Engine& engine) {
    auto& canvas = engine.CreateObject("Canvas");
    auto& root = engine.CreateObject("UIController", &canvas);
    auto& ui = root.AddComponent<UIController>();

    // Top right: score, coins and gems, shown when the run starts.
    ui.scoreImage = &MakeIcon(engine, root, "scoreImage", "score", {420, 980}, false);
    ui.score_Text = &MakeText(engine, root, "score_Text", {500, 980}, 36, TextAlign::Right, false);
    ui.coinImage = &MakeIcon(engine, root, "coinImage", "coin", {420, 930}, false);
    ui.coinText = &MakeText(engine, root, "coinText", {500, 930}, 30, TextAlign::Right, false);
    ui.GemImage = &MakeIcon(engine, root, "GemImage", "gem", {420, 880}, false);
    ui.GemText = &MakeText(engine, root, "GemText", {500, 880}, 30, TextAlign::Right);

    // Top left: points still to the best score, the best score, the multiplier.
    ui.HighScoreImage = &MakeIcon(engine, root, "HighScoreImage", "best", {120, 980});
    ui.HighScore = &MakeText(engine, root, "HighScore", {200, 980}, 28, TextAlign::Left);
    ui.HighScore_MP = &MakeText(engine, root, "HighScore_MP", {200, 940}, 22, TextAlign::Left);
    ui.multiplierImage = &MakeIcon(engine, root, "multiplierImage", "multiplier", {120, 900});
    ui.speedMultiplier = &MakeText(engine, root, "speedMultiplier", {200, 900}, 26, TextAlign::Left);
    ui.speedMultiplier->SetText("x1");

    auto& pause = Make<Button>(engine, root, "pauseButton", {44, 980}, {64, 64}, false);
    pause.label = "II";

    auto& boosts = engine.CreateObject("boostsParent", &root);
    boosts.transform().SetLocalPosition({288, 70, 0});
    boosts.AddComponent<Widget>().size = {560, 100};
    boosts.SetActive(false);
    ui.boostsParent = boosts.ref();
    ui.pauseButton = &pause;

    // Power-up timer bars: one shared bar for the timed power-ups, one for the hoverboard.
    static constexpr const char* kIcons[] = {"multiplier", "inverso", "jump", "magnet", "jetpack"};
    for (std::size_t i = 0; i < 5; ++i)
        ui.powerUpImage[i] = &MakeIcon(engine, root, std::string("powerUpImage") + std::to_string(i), kIcons[i],
                                       {60, 220}, false);
    ui.Bar = &Make<Image>(engine, root, "Bar", {170, 220}, {160, 18}, false);
    ui.Bar->fillMethod = FillMethod::Horizontal;
    ui.Bar->sprite = "bar";
    ui.powerUpImage2 = &MakeIcon(engine, root, "powerUpImage2", "hoverboard", {60, 270}, false);
    ui.HoverBoatBar = &Make<Image>(engine, root, "HoverBoatBar", {170, 270}, {160, 18}, false);
    ui.HoverBoatBar->fillMethod = FillMethod::Horizontal;
    ui.HoverBoatBar->sprite = "bar";

    ui.countDown = &MakeText(engine, root, "countDown", {288, 600}, 120, TextAlign::Center, false);
    return root;
}

}  // namespace dl::scenes
