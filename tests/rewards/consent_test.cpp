// The consent dialog: the first start of the menu held at time scale 0 until an answer, what each
// answer stores and whether it asks again at the next start, the daily reward opened by the first
// agreement, and the ads stand-in following the answer.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.hpp"
#include "platform/tween.hpp"
#include "rewards/consent_script.hpp"
#include "rewards_world.hpp"

namespace dl {
namespace {

using test::Consent;
using test::RewardsWorld;

struct ConsentDialog : ::testing::Test {
    RewardsWorld w;

    void LoadDue() { w.Load(Consent::Due); }
    // The next start of the menu: Home loads the play scene again.
    void NextMenuStart() {
        w.h.engine().LoadScene("Game Play");
        w.h.Step(3);
    }
    float TimeScale() { return w.h.engine().time().timeScale(); }
    int Stored(const IntKey& key) { return key.Read(w.h.prefs()); }
    std::optional<bool> AdsConsent() { return w.svc->localAds().consent(); }
};

TEST_F(ConsentDialog, TheFirstStartIsFrozenUntilAnAnswerThenYesOpensTheDailyReward) {
    LoadDue();
    EXPECT_TRUE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 0.0f);
    // Nothing on game time moves, however long the player reads.
    const double gameTime = w.h.engine().time().time();
    w.h.RunFor(5.0);
    EXPECT_EQ(w.h.engine().time().time(), gameTime);
    EXPECT_FALSE(w.Shown("DailyRewardPanel"));
    w.h.RunFor(0.3);  // the ads service is ready and has the stored answer: none yet
    EXPECT_EQ(AdsConsent(), std::optional<bool>(false));

    w.Press("ConsentYes");
    EXPECT_FALSE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(Stored(keys::ShowConsent), 1);
    EXPECT_EQ(Stored(keys::SetConsent), 1);
    EXPECT_EQ(Stored(keys::FirstDailyReward), 1);
    EXPECT_EQ(AdsConsent(), std::optional<bool>(true));
    // The daily reward's panel opens with its entrance, its first gift ready.
    EXPECT_TRUE(w.Shown("DailyRewardPanel"));
    auto* entrance = w.Object("DailyRewardPanel")->GetComponent<Tween>();
    ASSERT_NE(entrance, nullptr);
    EXPECT_TRUE(entrance->playing());
    EXPECT_TRUE(w.Shown("ClaimButton"));
    w.h.RunFor(1.0);
    EXPECT_GT(w.h.engine().time().time(), gameTime + 0.9);

    // Asked again by the scene and agreed again: the panel is not opened a second time.
    w.Press("DailyRewardCloseButton");
    w.h.RunFor(1.0);
    w.h.engine().FindObjectOfType<ConsentScript>()->ShowConsentDialog();
    w.Press("ConsentYes");
    w.h.Step();
    EXPECT_FALSE(w.Shown("DailyRewardPanel"));
    // A later start of the menu neither asks nor freezes.
    NextMenuStart();
    EXPECT_FALSE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 1.0f);
}

struct AnswerCase {
    const char* button;
    int showConsent;  // stored after the answer
    bool askedAgain;  // at the next start of the menu
};

struct Answers : ConsentDialog, ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, StoreARefusalAndAskAgainOnlyAfterDecline) {
    const AnswerCase& c = GetParam();
    LoadDue();
    w.h.RunFor(0.3);
    w.Press(c.button);
    EXPECT_FALSE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(Stored(keys::ShowConsent), c.showConsent);
    EXPECT_EQ(Stored(keys::SetConsent), 0);
    EXPECT_EQ(AdsConsent(), std::optional<bool>(false));
    w.h.Step();
    EXPECT_FALSE(w.Shown("DailyRewardPanel")) << "only an agreement opens it";
    EXPECT_EQ(Stored(keys::FirstDailyReward), 0);

    NextMenuStart();
    EXPECT_EQ(w.Shown("ConsentDialog"), c.askedAgain);
    EXPECT_EQ(TimeScale(), c.askedAgain ? 0.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(ConsentDialog, Answers,
                         ::testing::Values(AnswerCase{"ConsentNo", 1, false},
                                           AnswerCase{"ConsentDecline", 0, true}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(ConsentDialog, ThePrivacyLinkCountsAsAnsweredButWaitsForTheAnswer) {
    LoadDue();
    w.Press("PrivacyPolicyButton");
    std::vector<std::string> opened;
    for (auto& e : w.Events("url")) opened.push_back(e["url"]);
    EXPECT_EQ(opened, std::vector<std::string>{test::GameData().rewards.privacyPolicy});
    EXPECT_EQ(Stored(keys::ShowConsent), 1);
    EXPECT_TRUE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 0.0f);
    // Quitting from the policy page: not asked again, and no consent.
    NextMenuStart();
    EXPECT_FALSE(w.Shown("ConsentDialog"));
    EXPECT_EQ(Stored(keys::SetConsent), 0);
}

TEST_F(ConsentDialog, ComingFromAnotherSceneLeavesTheDialogAsBuiltOnceAndClearsTheFlag) {
    keys::ComingFromOtherScene.Write(w.h.prefs(), 1);
    LoadDue();
    EXPECT_FALSE(w.Shown("ConsentDialog"));
    EXPECT_EQ(TimeScale(), 0.0f) << "still due";
    EXPECT_EQ(Stored(keys::ComingFromOtherScene), 0);
    NextMenuStart();
    EXPECT_TRUE(w.Shown("ConsentDialog"));
}

TEST_F(ConsentDialog, TheAdsStandInStartsWithTheStoredAnswerAndSaysWhatItServes) {
    keys::ShowConsent.Write(w.h.prefs(), 1);
    keys::SetConsent.Write(w.h.prefs(), 1);
    w.Load();
    w.h.RunFor(0.3);
    EXPECT_EQ(AdsConsent(), std::optional<bool>(true));
    AdsManager::Instance->SHOW_BANNER(AdPlacement::MainMenu);
    // Asked again and refused: from now on only non-personalised adverts, and they say so.
    w.h.engine().FindObjectOfType<ConsentScript>()->ShowConsentDialog();
    w.Press("ConsentNo");
    EXPECT_EQ(AdsConsent(), std::optional<bool>(false));
    AdsManager::Instance->SHOW_BANNER(AdPlacement::MainMenu);
    // The menu's own banner came first, with the stored agreement.
    std::vector<bool> personalised;
    for (auto& e : w.Ops("ad", "banner shown")) personalised.push_back(e["personalised"]);
    EXPECT_EQ(personalised, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(w.Shown("AdBannerConsent"));
    EXPECT_EQ(w.TextOf("AdBannerConsent"), "non-personalised");
}

}  // namespace
}  // namespace dl
