// The counters of the menu and the HUD follow every committed change of their balance, whoever
// made it: the game's grants, spends and run, and another process at the same store file (the
// prefs command beside the game), which they show once the store has looked at the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/balances.hpp"
#include "core/comfort_settings.hpp"
#include "core/stored_keys.hpp"
#include "menus/main_menu_controller.hpp"
#include "platform/flourish.hpp"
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

// What is drawn counts to a balance's new number on the counters on screen; their texts hold the
// new number at once. Start-up counts nothing, a hidden counter does not count, and under reduced
// motion none does.
struct CountingCounters : test::PlaySceneFixture {
    Flourishes* list = nullptr;
    void Start(bool reducedMotion) {
        keys::FirstTimeBoostsGiven.Write(h.prefs(), 1);
        keys::Coins.Write(h.prefs(), 40);
        LoadScene();
        list = h.engine().Find("UIController")->GetComponent<Flourishes>();
        ASSERT_NE(list, nullptr);
        ComfortSettings::instance->SetReducedMotion(reducedMotion);
    }
    // The counts on screen now, as (counter, from, to).
    [[nodiscard]] std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> Counting() {
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> out;
        for (const auto& [f, age] : list->Showing(h.engine().time())) {
            if (f->kind == FlourishKind::Count && f->target.get())
                out.emplace_back(f->target.get()->name(), f->from, f->to);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string TextOf(const char* name) {
        return h.engine().FindIncludingInactive(name)->GetComponent<Text>()->text();
    }
};

TEST_F(CountingCounters, AChangeCountsTheCountersOnScreenToTheExactNewNumber) {
    Start(false);
    EXPECT_TRUE(Counting().empty()) << "start-up shows the counters as they are";
    ASSERT_EQ(TextOf("MenuCoins"), "40");

    Grants& grants = *h.engine().FindObjectOfType<Grants>(true);
    grants.AddCoins(250);
    grants.AddJetpacks();
    using C = std::tuple<std::string, std::int64_t, std::int64_t>;
    EXPECT_EQ(Counting(), (std::vector<C>{{"MenuCoins", 40, 290}, {"MenuJetpacks", 0, 1}}))
        << "the store's labels are hidden: they do not count";
    EXPECT_EQ(TextOf("MenuCoins"), "290") << "the text holds the new number at once";
    EXPECT_EQ(TextOf("JetpackStoreCount"), "1");
    EXPECT_EQ(keys::Coins.Read(h.prefs()), 290);
    h.RunFor(Flourishes::kCountSeconds);
    EXPECT_TRUE(Counting().empty()) << "over, on the new number";

    // In the run: the HUD's gem counter, and the store's label as a boost is bought over the
    // paused run (the count follows real time).
    Play();
    grants.AddGems(3);
    EXPECT_EQ(Counting(), (std::vector<C>{{"GemText", 0, 3}}));
    h.RunFor(Flourishes::kCountSeconds);
    keys::Jetpacks.Write(h.prefs(), 0);
    keys::Coins.Write(h.prefs(), 100000);
    PressButton(h.engine(), "JetpackBoostButton");
    ASSERT_EQ(Game::gameState.get(), GameState::Pause);
    PressButton(h.engine(), "BuyJetpacksButton");
    const auto counting = Counting();
    EXPECT_NE(std::find(counting.begin(), counting.end(), C{"JetpackStoreCount", 0, 1}),
              counting.end());
    h.RunFor(0.3);
    EXPECT_FALSE(Counting().empty()) << "on real time: the paused run does not hold it";
}

TEST_F(CountingCounters, ReducedMotionShowsTheNewNumberAtOnce) {
    Start(true);
    h.engine().FindObjectOfType<Grants>(true)->AddCoins(250);
    EXPECT_TRUE(Counting().empty());
    EXPECT_EQ(TextOf("MenuCoins"), "290");
}

}  // namespace
}  // namespace dl
