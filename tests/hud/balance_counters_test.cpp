// The counters of the menu and the HUD follow every committed change of their balance, whoever
// made it: the game's grants, spends and run, and another process at the same store file (the
// prefs command beside the game), which they show once the store has looked at the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/balances.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/ui.hpp"
#include "powerups/grants.hpp"
#include "support/harness.hpp"
#include "support/play_scene.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

#ifndef __EMSCRIPTEN__

class BalanceCounters : public ::testing::Test {
  protected:
    BalanceCounters() : h(OpenPrefs(dir / "prefs.db", quiet, CheckStoredEntry)) {
        // As the app does: the store measures its intervals on the engine's real-time clock.
        h.prefs().SetClock([this] { return h.engine().time().realtimeSinceStartup(); });
        keys::FirstTimeBoostsGiven.Write(h.prefs(), 1);
        keys::HoverBoard.Write(h.prefs(), 1);
        test::LoadPlayScene(h);
    }

    std::string TextOf(const std::string& name) {
        GameObject* o = h.engine().FindIncludingInactive(name);
        EXPECT_TRUE(o) << name;
        return o ? o->GetComponent<Text>()->text() : "";
    }
    struct Shown {
        std::vector<std::string> counters;
        std::string text;
    };
    void ExpectShown(const std::vector<Shown>& shown, const std::string& when) {
        for (const Shown& s : shown) {
            for (const std::string& c : s.counters)
                EXPECT_EQ(TextOf(c), s.text) << c << ", " << when;
        }
    }

    test::ScratchDir dir;
    Log quiet = [] {
        Log l;
        l.SetPrinting(false);
        return l;
    }();
    test::Harness h;
};

TEST_F(BalanceCounters, FollowTheGamesOwnCommits) {
    Grants& grants = *h.engine().FindObjectOfType<Grants>(true);
    grants.AddCoins(250);
    grants.AddGems(4);
    grants.AddJetpacks();
    grants.AddHoverboards();
    ExpectShown({{{"MenuCoins"}, "250"},
                 {{"MenuGems", "GemText"}, "4"},
                 {{"MenuJetpacks", "JetpackBoostCount", "JetpackStoreCount"}, "1"},
                 {{"MenuHoverboards", "HoverboardBoostCount", "HoverboardStoreCount"}, "2"}},
                "at once, with no frame between");
    EXPECT_EQ(MainMenuController::instance->HoverCount, 2);

    // A spend, through the owner from wherever it is made.
    ASSERT_TRUE(Balances::Of(h.engine()).Spend(Balance::Gems, 3));
    ExpectShown({{{"MenuGems", "GemText"}, "1"}}, "after a spend");
}

TEST_F(BalanceCounters, FollowAnotherProcesssCommitOnceTheStoreHasLooked) {
    h.RunFor(1.0);
    auto command = OpenPrefs(dir / "prefs.db", quiet, CheckStoredEntry);
    keys::Coins.Write(*command, 5000);
    keys::GemsCount.Write(*command, 12);
    keys::Magnets.Write(*command, 3);
    keys::HoverBoard.Write(*command, 6);
    ExpectShown({{{"MenuCoins"}, "00"}}, "before the store looks");
    h.RunFor(Prefs::kCoalesceInterval + test::Harness::kFrame);
    ExpectShown({{{"MenuCoins"}, "5000"},
                 {{"MenuGems", "GemText"}, "12"},
                 {{"MenuMagnets", "MagnetBoostCount", "MagnetStoreCount"}, "3"},
                 {{"MenuHoverboards", "HoverboardBoostCount"}, "6"}},
                "after the store's poll");
    EXPECT_EQ(MainMenuController::instance->HoverCount, 6)
        << "the count in memory follows the store";
}

#endif

}  // namespace
}  // namespace dl
