// The run's feedback starts on its event and not otherwise: coins gained sparkle and pop the
// counter, each power-up shows its banner and blinks its bar through its last 1.5 s, a crash
// flashes and throws up dust, a revive bursts; reduced motion leaves out all that moves, keeps the
// banner and the blink.
#include "hud/run_flourishes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/comfort_settings.hpp"
#include "platform/flourish.hpp"
#include "powerups/purchases.hpp"
#include "runner/game_play_gui.hpp"
#include "support/play_scene.hpp"

namespace dl {
namespace {

struct RunFeedback : test::PlaySceneFixture {
    Flourishes* list = nullptr;
    void Start(bool reducedMotion = false) {
        LoadScene();
        list = h.engine().Find("UIController")->GetComponent<Flourishes>();
        ASSERT_NE(list, nullptr);
        ComfortSettings::instance->SetReducedMotion(reducedMotion);
        Play();
    }
    [[nodiscard]] std::size_t Count(FlourishKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(list->all().begin(), list->all().end(),
                          [kind](const Flourish& f) { return f.kind == kind; }));
    }
    [[nodiscard]] const Flourish* Last(FlourishKind kind) const {
        const Flourish* found = nullptr;
        for (const Flourish& f : list->all())
            if (f.kind == kind) found = &f;
        return found;
    }
};

TEST_F(RunFeedback, NothingShowsUntilSomethingHappensThenCoinsSparkleAndPopTheCounter) {
    Start();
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
        void (PlayerPowerManager::*start)();
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {Power::Magnet, &PlayerPowerManager::EnableMagnet, "Magnet", "Coins fly to you!"},
        {Power::Multiplier, &PlayerPowerManager::EnableMultiplier, "Double score",
         "Every step counts twice!"},
        {Power::Inverso, &PlayerPowerManager::EnableInverso, "Inverso", "Controls reversed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        float duration = -1;
        ScopedConnection heard = ppm->powerStarted().Connect([&](Power p, float d) {
            if (p == c.power) duration = d;
        });
        const double now = h.engine().time().time();
        (ppm->*c.start)();
        ASSERT_GT(duration, RunFlourishes::kBlinkSeconds);
        const Flourish* banner = Last(FlourishKind::Banner);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->title, c.title);
        EXPECT_EQ(banner->line, c.line);
        EXPECT_EQ(Count(FlourishKind::Banner), 1u) << "one banner at a time";
        const Flourish* blink = Last(FlourishKind::Blink);
        ASSERT_NE(blink, nullptr);
        EXPECT_EQ(blink->target.get(), &ui->Bar->gameObject());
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
    const double due = blink->start;
    EXPECT_FALSE(blinking());
    h.RunFor(due - h.engine().time().time() - 0.1);
    EXPECT_FALSE(blinking());
    h.RunFor(0.2);
    EXPECT_TRUE(blinking());
}

TEST_F(RunFeedback, ACrashFlashesAndRaisesDustAndARevivesBursts) {
    Start();
    keys::GemsCount.Write(h.prefs(), 3);
    EXPECT_EQ(Count(FlourishKind::Flash), 0u);
    gm->GameIsOver();
    EXPECT_EQ(Count(FlourishKind::Flash), 1u);
    EXPECT_EQ(Count(FlourishKind::Burst), 1u) << "the dust";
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
    for (FlourishKind moving : {FlourishKind::Sparkle, FlourishKind::Pop, FlourishKind::Flash,
                                FlourishKind::Burst, FlourishKind::Confetti})
        EXPECT_EQ(Count(moving), 0u) << static_cast<int>(moving);
    EXPECT_EQ(Count(FlourishKind::Banner), 1u) << "the banner still says what happened";
    EXPECT_EQ(Count(FlourishKind::Blink), 1u);
}

// A purchase celebrates (confetti only with full motion); one refused for want of coins does not.
struct PurchaseFeedback : RunFeedback, ::testing::WithParamInterface<bool> {};

TEST_P(PurchaseFeedback, APurchaseCelebratesAndARefusedOneDoesNot) {
    const bool reduced = GetParam();
    Start(reduced);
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

INSTANTIATE_TEST_SUITE_P(Motion, PurchaseFeedback, ::testing::Bool());

}  // namespace
}  // namespace dl
