// The play scene's HUD as the interface painter and its font see it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/render/font.hpp"
#include "platform/ui.hpp"
#include "scenes/play_scene.hpp"
#include "support/harness.hpp"
#include "support/hud_widgets.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

using test::Describe;

struct HudDrawing : ::testing::Test {
    test::Harness h;

    void SetUp() override {
        test::LoadPlayScene(h);
        scenes::StartRunFromMenu(h.engine());
        h.Step();
    }
    void SetText(const char* name, const char* value) {
        Text* t = test::HudWidget<Text>(h.engine(), name);
        ASSERT_NE(t, nullptr) << name;
        t->SetText(value);
    }
};

TEST_F(HudDrawing, EveryTextFitsItsBoxAtItsWidestFigures) {
    std::string why;
    const std::optional<render::FontAtlas> font =
        render::FontAtlas::Load(render::FontAtlas::kDefaultPath, 64.0f, &why);
    if (!font) GTEST_SKIP() << "no interface font: " << why;
    // Six-digit scores, five-digit coin balances, four-digit gem counts.
    for (const char* name : {"score_Text", "HighScore", "HighScore_MP", "P_Score", "scoreText"})
        SetText(name, "888888");
    for (const char* name : {"coinText", "P_Coins", "coin_Text"}) SetText(name, "88888");
    for (const char* name : {"GemText", "P_Gems", "gem_Text"}) SetText(name, "8888");
    SetText("speedMultiplier", "x2");
    SetText("countDown", "3");
    int texts = 0;
    for (const Widget* w : test::HudWidgets(h.engine())) {
        const auto* t = dynamic_cast<const Text*>(w);
        if (!t) continue;
        ++texts;
        EXPECT_FALSE(t->text().empty()) << Describe(*w) << " has nothing to show";
        EXPECT_LE(render::MeasureText(*font, t->text(), t->fontSize), w->size.x)
            << Describe(*w) << " \"" << t->text() << "\"";
        EXPECT_LE((font->ascent() + font->descent()) / font->pixelHeight() * t->fontSize, w->size.y)
            << Describe(*w);
    }
    EXPECT_GT(texts, 20);
}

}  // namespace
}  // namespace dl
