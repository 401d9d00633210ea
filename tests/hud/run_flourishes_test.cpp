// The run's feedback starts on its event and not otherwise: coins gained sparkle and pop the
// counter, each power-up shows its banner and blinks its bar through its last 1.5 s, a crash
// flashes and throws up dust, a revive bursts; reduced motion leaves out all that moves, keeps the
// banner and the blink.
#include "hud/run_flourishes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/comfort_settings.hpp"
#include "core/sound_fx_manager.hpp"
#include "platform/flourish.hpp"
#include "powerups/purchases.hpp"
#include "runner/game_play_gui.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

// Drives a run through its events and checks which entries turn up in the Flourishes list of the
// UIController object. Start loads the scene, finds that list, sets reduced motion and begins
// play, so it has to come before Count or Last, which read the list. The tests then raise events
// through the game manager, the power manager, the HUD or the store and look entries up by kind.
// Sounds are checked apart from the list, by play counts and by pitch.
struct RunFeedback : test::PlaySceneFixture {
    Flourishes* list = nullptr;
    void Start(bool reducedMotion = false) {
        LoadScene();
        list = h.engine().Find("UIController")->GetComponent<Flourishes>();
        ASSERT_NE(list, nullptr);
        // Set before Play, so the run is under the chosen setting from its first event.
        ComfortSettings::instance->SetReducedMotion(reducedMotion);
        Play();
    }
    // Counts what the list holds, whether or not it is on screen yet: a blink scheduled for later
    // already counts.
    [[nodiscard]] std::size_t Count(FlourishKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(list->all().begin(), list->all().end(),
                          [kind](const Flourish& f) { return f.kind == kind; }));
    }
    // The loop doesn't stop at a match, so the latest entry of the kind wins, and null means there
    // is none. The pointer leads into the list itself, so look it up again after anything that may
    // change the list.
    [[nodiscard]] const Flourish* Last(FlourishKind kind) const {
        const Flourish* found = nullptr;
        for (const Flourish& f : list->all())
            if (f.kind == kind) found = &f;
        return found;
    }
};

TEST_F(RunFeedback, NothingShowsUntilSomethingHappensThenCoinsSparkleAndPopTheCounter) {
    Start();
    // The size is kept rather than taken as zero, because only four kinds are checked below; the
    // coin must then add exactly two entries, the pop and the sparkle.
    const std::size_t before = list->all().size();
    EXPECT_EQ(Count(FlourishKind::Banner) + Count(FlourishKind::Flash) +
                  Count(FlourishKind::Burst) + Count(FlourishKind::Blink),
              0u)
        << "a run that starts shows none of them";
    GamePlayGUI::instance->OnCoinCollected();
    ASSERT_EQ(list->all().size(), before + 2);
    const Flourish* pop = Last(FlourishKind::Pop);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->target.get(), &ui->coinText->gameObject()) << "the coin counter pops";
    const Flourish* sparkle = Last(FlourishKind::Sparkle);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->at, ui->coinImage->ScreenCentre()) << "sparkling out of the coin icon";
}

TEST_F(RunFeedback, EachPowerUpShowsItsBannerAndBlinksItsBarAtTheEnd) {
    Start();
    struct Case {
        Power power;
        // A plain function pointer is enough because the lambdas capture nothing; the manager
        // comes in as the argument.
        void (*start)(PlayerPowerManager&);
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {Power::Magnet, [](PlayerPowerManager& p) { p.EnableMagnet(); }, "Magnet",
         "Coins fly to you!"},
        {Power::Multiplier, [](PlayerPowerManager& p) { p.EnableMultiplier(); }, "Double score",
         "Every step counts twice!"},
        {Power::Inverso, [](PlayerPowerManager& p) { p.EnableInverso(); }, "Inverso",
         "Controls reversed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Stays at -1 if the signal never names this power, and the ASSERT_GT below then fails.
        float duration = -1;
        // Connected before the power starts, or the signal would be missed. The connection ends
        // with each pass of the loop, as do the locals its lambda refers to.
        ScopedConnection heard = ppm->powerStarted().Connect([&](Power p, float d) {
            if (p == c.power) duration = d;
        });
        const double now = h.engine().time().time();
        c.start(*ppm);
        ASSERT_GT(duration, RunFlourishes::kBlinkSeconds);
        const Flourish* banner = Last(FlourishKind::Banner);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->title, c.title);
        EXPECT_EQ(banner->line, c.line);
        // No frame runs between the cases, so an earlier banner can't have timed out: the new one
        // must have replaced it.
        EXPECT_EQ(Count(FlourishKind::Banner), 1u) << "one banner at a time";
        const Flourish* blink = Last(FlourishKind::Blink);
        ASSERT_NE(blink, nullptr);
        EXPECT_EQ(blink->target.get(), &ui->Bar->gameObject());
        // The blink is scheduled at the start of the power to end together with it: with a 1.5 s
        // blink, a 10 s power started at 20 s blinks from 28.5 s.
        EXPECT_NEAR(blink->start, now + duration - RunFlourishes::kBlinkSeconds, 1e-6);
        EXPECT_FLOAT_EQ(blink->seconds, RunFlourishes::kBlinkSeconds);
    }
    EXPECT_EQ(Count(FlourishKind::Blink), 1u) << "a later start replaces the bar's blink";
    // The blink waits for the last seconds of the power-up.
    auto blinking = [&] {
        for (const auto& [f, age] : list->Showing(h.engine().time()))
            if (f->kind == FlourishKind::Blink) return true;
        return false;
    };
    const Flourish* blink = Last(FlourishKind::Blink);
    ASSERT_NE(blink, nullptr);
    // Copied out, so the runs below don't depend on the entry staying where it is.
    const double due = blink->start;
    EXPECT_FALSE(blinking());
    // Stops 0.1 s short of the start; the 0.2 s after it ends about 0.1 s past, which leaves room
    // for frame steps on both sides.
    h.RunFor(due - h.engine().time().time() - 0.1);
    EXPECT_FALSE(blinking());
    h.RunFor(0.2);
    EXPECT_TRUE(blinking());
}

TEST_F(RunFeedback, ACrashFlashesAndRaisesDustAndARevivesBursts) {
    Start();
    // Leaves gems to pay for the revive that saveMe makes further down.
    keys::GemsCount.Write(h.prefs(), 3);
    EXPECT_EQ(Count(FlourishKind::Flash), 0u);
    gm->GameIsOver();
    EXPECT_EQ(Count(FlourishKind::Flash), 1u);
    EXPECT_EQ(Count(FlourishKind::Burst), 1u) << "the dust";
    // Long enough for the dust to leave the list and the offer to open, so the single burst
    // counted after saveMe is the revive's own.
    h.RunFor(1.0);
    ASSERT_TRUE(gm->OfferOpen());
    gm->saveMe();
    EXPECT_EQ(Count(FlourishKind::Burst), 1u) << "the revive's burst; the dust has settled";
    const Flourish* burst = Last(FlourishKind::Burst);
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->realTime) << "it plays over the revive's slowed run";
}

TEST_F(RunFeedback, ReducedMotionKeepsTheWordsAndLeavesOutWhatMoves) {
    Start(/*reducedMotion=*/true);
    keys::GemsCount.Write(h.prefs(), 3);
    GamePlayGUI::instance->OnCoinCollected();
    ppm->EnableMagnet();
    gm->GameIsOver();
    h.RunFor(0.5);
    ASSERT_TRUE(gm->OfferOpen());
    gm->saveMe();
    // Checked once at the end, after the coin, the power-up, the crash and the revive, so an entry
    // left by any of them that is still listed shows up.
    for (FlourishKind moving : {FlourishKind::Sparkle, FlourishKind::Pop, FlourishKind::Flash,
                                FlourishKind::Burst, FlourishKind::Confetti})
        EXPECT_EQ(Count(moving), 0u) << static_cast<int>(moving);
    EXPECT_EQ(Count(FlourishKind::Banner), 1u) << "the banner still says what happened";
    EXPECT_EQ(Count(FlourishKind::Blink), 1u);
}

// Each event that had no sound of its own now has one, and only it: the start countdown ticks, a
// power-up's start and end, the jetpack's whoosh and the board's hum, a revive, a purchase.
TEST_F(RunFeedback, EachEventPlaysItsCueAndNoOther) {
    // LoadScene without Start, because pressing play is itself the first event measured and the
    // counts must be marked before it.
    LoadScene();
    SoundFxManager& fx = *SoundFxManager::instance;
    const auto all = fx.All();
    std::vector<int> before;
    auto mark = [&] {
        before.clear();
        // An empty slot still gets a 0, which keeps the indexes of the two lists in step.
        for (AudioSource* a : all) before.push_back(a ? a->playCount() : 0);
    };
    // Names come in the order of the manager's list, not the order of playing, and the expected
    // lists follow that. A count going from 2 to 5 reads as "x3".
    auto played = [&] {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] && all[i]->playCount() != before[i])
                names.push_back(all[i]->clip + " x" +
                                std::to_string(all[i]->playCount() - before[i]));
        }
        return names;
    };
    using V = std::vector<std::string>;
    mark();
    Play();
    EXPECT_EQ(played(), (V{"buttonTapSound x1", "countdownTickSound x3"}))
        << "the play button, then 3, 2, 1";
    struct Case {
        const char* what;
        // These actions capture the fixture, so they need std::function rather than a function
        // pointer.
        std::function<void()> act;
        V heard;
    };
    const Case cases[] = {
        {"magnet", [&] { ppm->EnableMagnet(); }, {"powerStartSound x1"}},
        {"jetpack", [&] { ppm->EnableJetPack(); }, {"whopSound x1"}},
        {"crash", [&] { gm->GameIsOver(); }, {"panelOpenSound x1"}},
    };
    for (const Case& c : cases) {
        // Marked anew for each case, so sounds from the case before don't count.
        mark();
        c.act();
        EXPECT_EQ(played(), c.heard) << c.what;
    }
    keys::Coins.Write(h.prefs(), 5000);
    mark();
    Purchases::instance->BuyJetpacks(1000);
    EXPECT_EQ(played(), (V{"purchaseSound x1"}));
}

// The coin chime climbs over a streak of coins close together and starts low again after a gap
// (on its own, away from a run's coins).
TEST(CoinChime, RisesOverAStreakAndStartsLowAfterAGap) {
    test::Harness h;
    auto& holder = h.engine().CreateObject("SoundFxManager");
    auto& fx = holder.AddComponent<SoundFxManager>();
    fx.coinCollectSound = &holder.AddComponent<AudioSource>();
    auto& feedback = h.engine().CreateObject("hud").AddComponent<RunFlourishes>();
    h.Step();
    std::vector<float> pitches;
    for (int coins = 1; coins <= 9; ++coins) {
        // OnCoins is given the running total, not the gain, so each call here is one more coin.
        feedback.OnCoins(coins);
        pitches.push_back(fx.coinCollectSound->pitch);
        // The pause has to stay shorter than kStreakGap, or each coin would start a new streak.
        h.RunFor(0.1);
    }
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    // The first coin sits at the base pitch and the next kStreakSteps each climb; nine coins leave
    // room for up to eight steps.
    for (std::size_t i = 1; i <= RunFlourishes::kStreakSteps; ++i)
        EXPECT_GT(pitches[i], pitches[i - 1]) << i;
    EXPECT_FLOAT_EQ(pitches.back(), 2.0f) << "an octave up at most";
    feedback.OnCoins(9);
    EXPECT_FLOAT_EQ(fx.coinCollectSound->pitch, 2.0f) << "no coin gained, no step";
    // Just past the allowed gap, so the next coin begins low again.
    h.RunFor(RunFlourishes::kStreakGap + 0.1);
    feedback.OnCoins(10);
    EXPECT_FLOAT_EQ(fx.coinCollectSound->pitch, 1.0f) << "a new streak";
}

// A purchase celebrates (confetti only with full motion); one refused for want of coins does not.
struct PurchaseFeedback : RunFeedback, ::testing::WithParamInterface<bool> {};

TEST_P(PurchaseFeedback, APurchaseCelebratesAndARefusedOneDoesNot) {
    const bool reduced = GetParam();
    Start(reduced);
    // 100 coins against a price of 1000: the purchase is refused, and having no banner here proves
    // that the one found later belongs to the second purchase.
    keys::Coins.Write(h.prefs(), 100);
    Purchases::instance->BuyJetpacks(1000);
    EXPECT_EQ(Count(FlourishKind::Banner), 0u) << "not enough coins: nothing to celebrate";
    keys::Coins.Write(h.prefs(), 5000);
    Purchases::instance->BuyJetpacks(1000);
    const Flourish* banner = Last(FlourishKind::Banner);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title, "Purchased!");
    EXPECT_EQ(banner->line, "+1 Jetpack");
    EXPECT_TRUE(banner->realTime) << "the store opens over a paused run";
    EXPECT_EQ(Count(FlourishKind::Confetti), reduced ? 0u : 1u);
}

// Bool gives false and true, which the test passes to Start as reducedMotion.
INSTANTIATE_TEST_SUITE_P(Motion, PurchaseFeedback, ::testing::Bool());

}  // namespace
}  // namespace dl
