// First-run hints: a new player is told each move as it is first needed, once; a move made is
// never hinted again, across launches; a player who has run before sees none until the Tips
// panel's "Show hints again".
#include "hud/first_run_hints.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/stored_keys.hpp"
#include "platform/flourish.hpp"
#include "runner/player_collision_detector.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct Hints : test::PlaySceneFixture {
    std::set<std::string> shown;
    // Runs the run for `seconds` of game time, noting every hint banner that shows.
    void Watch(double seconds) {
        Flourishes* list = h.engine().Find("UIController")->GetComponent<Flourishes>();
        const double end = h.engine().time().time() + seconds;
        while (h.engine().time().time() < end && Game::gameState == GameState::Playing) {
            h.Step();
            for (const auto& [f, age] : list->Showing(h.engine().time())) {
                if (f->kind != FlourishKind::Banner) continue;
                for (auto m : {FirstRunHints::Jump, FirstRunHints::Roll, FirstRunHints::Lane})
                    if (f->title == FirstRunHints::WordsFor(m)) shown.insert(std::string(f->title));
            }
        }
    }
};

TEST_F(Hints, ANewPlayerIsToldTheMovesAsTheyComeAndAMoveMadeIsLearnedForGood) {
    LoadScene();
    runner->GetComponent<PlayerCollisionDetector>()->invulnerable = true;
    Play();
    Watch(40);
    EXPECT_FALSE(shown.empty()) << "forty seconds of track bring a barricade or a train";

    // Making the moves learns them, one bit each, and a learned move is not hinted again.
    EXPECT_EQ(FirstRunHints::Learned(h.prefs()), 0) << "nothing made yet";
    runner->DownSwiped();
    h.Step();
    EXPECT_EQ(FirstRunHints::Learned(h.prefs()), FirstRunHints::Roll);
    runner->LeftSwiped();
    h.Step();
    runner->UpSwiped();
    h.Step(30);
    EXPECT_EQ(FirstRunHints::Learned(h.prefs()) & FirstRunHints::Lane, FirstRunHints::Lane);
}

TEST_F(Hints, APlayerWhoHasRunSeesNoneUntilAskedAgain) {
    struct Case {
        int best;
        int stored;
        int learned;
    };
    const Case cases[] = {
        {0, -1, 0},                           // new: everything to learn
        {1200, -1, FirstRunHints::AllMoves},  // has run before this key existed
        {1200, 0, 0},                         // asked for the hints again
        {0, FirstRunHints::Jump, FirstRunHints::Jump},
    };
    for (const Case& c : cases) {
        h.prefs().DeleteAll();
        keys::BestScore.Write(h.prefs(), c.best);
        if (c.stored >= 0) keys::HintsLearned.Write(h.prefs(), c.stored);
        EXPECT_EQ(FirstRunHints::Learned(h.prefs()), c.learned) << c.best << " " << c.stored;
    }
    keys::HintsLearned.Write(h.prefs(), FirstRunHints::AllMoves);
    FirstRunHints::ShowAgain(h.prefs());
    EXPECT_EQ(FirstRunHints::Learned(h.prefs()), 0);

    // With every move learned the hints stay off through a run.
    keys::HintsLearned.Write(h.prefs(), FirstRunHints::AllMoves);
    LoadScene();
    Play();
    Watch(40);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace dl
