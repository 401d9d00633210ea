/*
 * Builds the splash screen as one canvas of layered images and text in a 576 by 1024 frame, then
 * hands its fade sheet to a SplashManager. The background goes in first, the logo's pieces stack
 * on layers 2 to 5, the texts sit on 6 and the fade on 50. Nothing here starts the fade: the
 * manager only gets a reference to the object that carries both the sheet and its tween.
 */
#include "scenes/splash_scene.hpp"

#include "menus/splash_manager.hpp"
#include "platform/tween.hpp"
#include "scenes/ui_builders.hpp"

namespace dl::scenes {

namespace {

// Three lanes running into the distance, a runner on the middle one and coins ahead of it.
void BuildLogo(Engine& e, GameObject& root) {
    auto& logo =
        ui::MakePanel(e, root, "Logo", {288, 700}, {300, 300}, {1.0f, 0.55f, 0.15f, 1.0f}, 1, true);
    auto& disc = ui::MakeImage(e, logo, "LogoDisc", "circle", {0, 0}, {280, 280},
                               {0.98f, 0.78f, 0.25f, 1.0f});
    disc.layer = 2;
    // Lanes -1, 0 and 1 put the stripes at x = -70, 0 and 70 and name them LogoLane0 to LogoLane2.
    for (int lane = -1; lane <= 1; ++lane) {
        auto& stripe = ui::MakeImage(e, logo, "LogoLane" + std::to_string(lane + 1), "rect",
                                     {lane * 70.0f, -40}, {14, 150}, {0.35f, 0.2f, 0.1f, 0.9f});
        stripe.layer = 3;
    }
    for (int k = 0; k < 3; ++k) {
        auto& coin = ui::MakeImage(e, logo, "LogoCoin" + std::to_string(k), "coin",
                                   {0, 30.0f + 36.0f * static_cast<float>(k)}, {30, 30});
        coin.layer = 4;
    }
    auto& runner =
        ui::MakeImage(e, logo, "LogoRunner", "character0", {0, -60}, {90, 130}, glm::vec4(1.0f));
    runner.layer = 5;
}

}  // namespace

void BuildSplashScene(Engine& engine) {
    auto& canvas = engine.CreateObject("SplashCanvas");
    ui::MakePanel(engine, canvas, "SplashBackground", {288, 512}, {576, 1024},
                  {0.09f, 0.13f, 0.30f, 1.0f}, 0, true);
    BuildLogo(engine, canvas);
    auto& title = ui::MakeText(engine, canvas, "SplashTitle", {288, 460}, 86, "DASHLINE");
    title.color = {1.0f, 0.93f, 0.6f, 1.0f};
    title.layer = 6;
    auto& tagline =
        ui::MakeText(engine, canvas, "SplashTagline", {288, 385}, 30, "three lanes, no end");
    tagline.layer = 6;

    // The fade: a black sheet over everything, faded in by the splash sequence.
    auto& fade = ui::MakeImage(engine, canvas, "Fade", "rect", {288, 512}, {576, 1024},
                               {0.0f, 0.0f, 0.0f, 0.0f});
    // Has to stay above the texts on layer 6, or they would show over the fade.
    fade.layer = 50;
    auto& toggle = fade.gameObject().AddComponent<OpenCloseAnimation>();
    toggle.kind = TweenKind::Alpha;
    // Closed is alpha 0, the same as the sheet's starting colour, and opened is alpha 1, full
    // black.
    toggle.closed = glm::vec3(0.0f);
    toggle.opened = glm::vec3(1.0f);
    toggle.duration = 0.8f;
    toggle.ease = Ease::InQuad;
    toggle.clock = TweenClock::GameTime;

    engine.CreateObject("SplashManager").AddComponent<SplashManager>().fade =
        fade.gameObject().ref();
}

}  // namespace dl::scenes
