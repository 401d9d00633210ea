// The ghost in a daily run: where it is drawn, gone while its run waits at a crash, blinking back
// at its revive, gone when its run is over; and the gap the HUD shows.
#include "hud/ghost_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/daily_run.hpp"
#include "core/game.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

TEST(GhostRunner, FollowsItsPathDisappearsAtItsCrashAndBlinksBackAtItsRevive) {
    test::Harness h;
    DailyRun::Configure("0011223344556677", "2027-01-03");
    DailyRun::PlayDateFromMenu("2027-01-03");
    // Far ahead of anyone: 100 m a second, down from 3 s to 5 s, over at 10 s.
    std::vector<GhostSample> path;
    for (int i = 0; i <= 100; ++i) {
        const double t = i * 0.1;
        // A jump 1.5 s in, on a hoverboard from 7 s.
        const std::uint8_t pose = (i == 15 ? kGhostJump : 0) | (t >= 7.0 ? kGhostHoverboard : 0);
        path.push_back({t, 100.0 * t, -5.0f, 0.0f, t >= 3.0 && t < 5.0, pose});
    }
    GhostRunner::SetPath(path);
    // The live runner passes through everything: its run goes on all along.
    data::SceneData d = test::GameData();
    d.runner.invulnerable = true;
    test::LoadPlayScene(h, d);
    // Play starts the day's attempt on a scene built for it, which starts its run at once.
    test::PlayFromMenu(h);
    const double started = h.engine().time().time();
    GameObject* model = h.engine().FindIncludingInactive("GhostModel");
    ASSERT_TRUE(model);
    GameObject* gap = h.engine().FindIncludingInactive("GhostGap");
    ASSERT_TRUE(gap);
    auto at = [&](double t) {
        while (h.engine().time().time() - started < t) h.Step();
        return h.engine().time().time() - started;
    };
    auto* animator = model->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    // Shown, and posed as the recorded runner was (its jump, its board). The blink: off in the
    // first half of each fifth of a second counted back from 6 s.
    struct Case {
        double t;
        bool shown;
        bool jumped;
        bool board;
    };
    for (const Case c :
         {Case{1.0, true, false, false}, Case{1.6, true, true, false}, Case{2.9, true, true, false},
          Case{3.5, false, true, false}, Case{4.9, false, true, false},
          Case{5.27, true, true, false}, Case{5.35, false, true, false},
          Case{5.47, true, true, false}, Case{6.5, true, true, false}, Case{7.2, true, true, true},
          Case{9.5, true, true, true}, Case{10.5, false, true, true}}) {
        const double t = at(c.t);
        EXPECT_EQ(model->activeSelf(), c.shown) << "at " << t << " s";
        EXPECT_EQ(animator->IsTriggerSet("Jump"), c.jumped) << "at " << t << " s";
        EXPECT_EQ(animator->GetBool("HoverBoat"), c.board) << "at " << t << " s";
        if (c.shown) {
            const double z = h.engine().worldOrigin().z + model->transform().position().z;
            EXPECT_NEAR(z, 100.0 * t, 100.0 / 60.0 + 1e-3) << "at " << t << " s";
            EXPECT_FLOAT_EQ(model->transform().position().x, -5.0f);
        }
    }
    ASSERT_TRUE(Game::gameState == GameState::Playing);
    const auto* text = gap->GetComponent<Text>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().ends_with(" m behind")) << text->text();
}

}  // namespace
}  // namespace dl
