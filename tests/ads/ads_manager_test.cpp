/*
 * Tests the advert manager together with the local advert service it drives, in a small world
 * whose frames the tests run by hand. A typical test waits until the service is ready, sends a
 * request through the manager, and then reads what the service is showing, which texts are on
 * screen and how often an operation stands in the trace. Loads, countdowns and completions need
 * time to pass, so the order of requests, waits and checks matters. The table-driven tests mostly
 * build a new world for each row, which keeps trace counts and caps from carrying over.
 */
#include "ads/ads_manager.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads_world.hpp"
#include "scenes/data_reader.hpp"
#include "scenes/play_scene.hpp"

namespace dl {
namespace {

using services::AdKind;
using services::AdsMode;
using test::AdsWorld;

// Compared letter for letter with the notice, the screen text and the trace, so it has to stay the
// same as the text the game shows.
constexpr const char* kNoVideo = "No Video is Availble, Please Try Later.";

TEST(AdsManager, TwoShowBannerCallsLeaveOneBannerAtTheSecondPlacement) {
    AdsWorld w;
    w.LoadAndWaitUntilReady();
    AdsManager& ads = w.ads();

    ads.HIDE_BANNER();  // nothing was ever asked for
    EXPECT_FALSE(ads.bannerView);
    EXPECT_TRUE(w.local().BannersShown().empty());

    ads.SHOW_BANNER(AdPlacement::MainMenu);
    // Copied, because the second request replaces the handle held by the manager and the two are
    // compared below.
    const auto first = ads.bannerView;
    ads.SHOW_BANNER(AdPlacement::Pause);
    w.h.Step();
    // The service knows placements by text: AdPlacement::Pause arrives as "pause", and
    // CallBigBannerAd below arrives as "selection scene".
    EXPECT_EQ(w.local().BannersShown(), std::vector<std::string>{"pause"});
    EXPECT_NE(ads.bannerView, first) << "every banner request gets a fresh handle";
    EXPECT_EQ(w.ShownTexts("Advert"), 1) << "one banner on screen";

    ads.HIDE_BANNER();
    w.h.Step();
    EXPECT_TRUE(w.local().BannersShown().empty());
    EXPECT_EQ(w.ShownTexts("Advert"), 0);
    EXPECT_TRUE(ads.bannerView) << "hiding keeps the handle";

    ads.CallBigBannerAd();
    EXPECT_EQ(w.local().BannersShown(), std::vector<std::string>{"selection scene"});
    // MainMenu, Pause and the request made by CallBigBannerAd add up to 3. The hide sent before
    // any banner existed is traced as well, so the hides add up to 2.
    EXPECT_EQ(w.Count("SHOW_BANNER"), 3);
    EXPECT_EQ(w.Count("HIDE_BANNER"), 2);
}

// Each reload of the scene brings another AdsManager into being while the first one lives on, so
// the copy has to go and leave the static Instance alone. Two reloads show that this holds more
// than once.
TEST(AdsManager, ASecondManagerRemovesItselfAndTheFirstKeepsServing) {
    AdsWorld w;
    w.LoadAndWaitUntilReady();
    AdsManager* first = AdsManager::Instance;
    // Comparing pointers alone could be fooled by a new object at the same address; the reference
    // tells whether the first object itself is still alive.
    const ObjectRef firstObject = first->gameObject().ref();

    for (int reload = 0; reload < 2; ++reload) {
        w.h.engine().ReloadScene();
        w.h.Step(2);
        // Inactive managers are counted too, so a copy that was merely switched off would fail the
        // test.
        const auto managers = w.h.engine().FindObjectsOfType<AdsManager>(true);
        ASSERT_EQ(managers.size(), 1u);
        EXPECT_EQ(managers[0], first);
        EXPECT_TRUE(firstObject) << "the first manager survives the scene load";
        EXPECT_EQ(AdsManager::Instance, first);
    }
    EXPECT_EQ(w.Count("InitialiseAds"), 1) << "the copies never initialise the service";

    // The first one still hears the service, once: a closed interstitial is reloaded once.
    first->CallInterstitialAd(AdPlacement::Failure);
    ASSERT_TRUE(w.local().showing());
    const int loadsBefore = w.Count("LOAD_INTERSTITIAL");
    w.local().CloseCard();
    w.h.Step();
    // A copy still connected to the service would ask for a load of its own, and the count would
    // rise by 2.
    EXPECT_EQ(w.Count("LOAD_INTERSTITIAL"), loadsBefore + 1);
}

// The same rule with the game's own scenes, registered from the data directory: the manager made
// by Game Play must outlast both a reload and a change to Main Menu.
TEST(AdsManager, ThePlaySceneKeepsOneManagerAcrossItsLoads) {
    AdsWorld w;
    const data::SceneData d = data::LoadSceneData(DASHLINE_SOURCE_DIR "/data");
    scenes::RegisterScenes(w.h.engine(), d);
    w.h.engine().LoadSceneNow("Game Play");
    w.h.Step();
    AdsManager* first = AdsManager::Instance;
    ASSERT_NE(first, nullptr);
    w.h.engine().ReloadScene();
    w.h.Step(2);
    w.h.engine().LoadScene("Main Menu");
    w.h.Step(2);
    const auto managers = w.h.engine().FindObjectsOfType<AdsManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
}

// Showing an interstitial or a rewarded video sets otherAdCalled. The next return to the
// foreground uses up that mark instead of showing an app-open advert, and the return after it
// shows one again.
TEST(AdsManager, AfterAnInterstitialOrVideoTheFirstReturnToTheForegroundShowsNoAppOpen) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the world is handed in
        // as an argument.
        void (*showOther)(AdsWorld&);
    };
    const Case cases[] = {
        {"interstitial", [](AdsWorld& w) { w.ads().CallInterstitialAd(AdPlacement::Pause); }},
        {"rewarded video", [](AdsWorld& w) { EXPECT_TRUE(w.ads().CallRewardedAd(&w.listener())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.LoadAndWaitUntilReady();

        // An app-open advert does not count as another advert: each return shows one.
        for (int i = 0; i < 2; ++i) {
            w.ReturnToForeground();
            ASSERT_TRUE(w.local().showing());
            EXPECT_EQ(w.local().showing()->kind, AdKind::AppOpen);
            EXPECT_EQ(w.local().showing()->placement, "app exit");
            w.local().CloseCard();
            w.h.RunFor(1.0);  // closed, reloaded at once, loaded again
        }

        c.showOther(w);
        ASSERT_TRUE(w.local().showing());
        EXPECT_TRUE(w.ads().otherAdCalled);
        w.local().CloseCard();
        w.h.RunFor(1.0);

        // The loop above has already shown two app-open adverts, so the check below compares with
        // this count and not with zero.
        const int appOpens = w.Count("SHOW_APPOPEN");
        // Focus is sent by hand here instead of through ReturnToForeground, so that the time in
        // the background can be checked apart from the return.
        w.svc->focus().OnApplicationFocus(false);
        w.h.Step();
        EXPECT_FALSE(w.local().showing()) << "going to the background shows nothing";
        w.svc->focus().OnApplicationFocus(true);
        EXPECT_FALSE(w.local().showing());
        EXPECT_EQ(w.Count("SHOW_APPOPEN"), appOpens);
        // The mark is gone after this one return, which is what lets the next one show an advert.
        EXPECT_FALSE(w.ads().otherAdCalled);

        w.ReturnToForeground();
        ASSERT_TRUE(w.local().showing()) << "the return after that shows one";
        EXPECT_EQ(w.local().showing()->kind, AdKind::AppOpen);
    }
}

// Follows the service's delays step by step: nothing is initialised right after the load, the
// service is initialised by 0.25 s, a video is available 0.6 s later, and its completion comes
// between 4.9 s and 5.1 s after the request. Shortening any of these waits changes which state the
// checks see.
TEST(AdsManager, NotificationsArriveLaterOnTheGameLoopNeverInsideTheRequest) {
    AdsWorld w;
    w.Load();
    // Readiness and loads take their time.
    EXPECT_EQ(w.Count("InitialiseAds"), 0);
    EXPECT_FALSE(w.local().IsAvailable(AdKind::Interstitial, "pause"));
    w.h.RunFor(0.25);
    EXPECT_EQ(w.Count("InitialiseAds"), 1);
    // No answer stored yet: no consent, so only non-personalised adverts.
    EXPECT_EQ(w.local().consent(), std::optional<bool>(false));
    EXPECT_FALSE(w.local().IsAvailable(AdKind::RewardedVideo, "reward"));
    w.h.RunFor(0.6);
    ASSERT_TRUE(w.local().IsAvailable(AdKind::RewardedVideo, "reward"));

    test::VideoListener& listener = w.listener();
    bool insideRequest = false;
    // insideRequest is true just while CallRewardedAd runs, so a handler called directly from the
    // request would see it set and fail the test.
    auto connection = w.svc->ads().rewardedCompleted().Connect([&](const std::string&) {
        EXPECT_FALSE(insideRequest) << "a notification ran inside the request";
    });
    insideRequest = true;
    const std::int64_t requestFrame = w.h.engine().time().frameCount();
    EXPECT_TRUE(w.ads().CallRewardedAd(&listener));
    insideRequest = false;
    EXPECT_EQ(listener.completed, 0);
    EXPECT_EQ(AdsManager::RewardedcallbackObj, &listener);

    w.h.RunFor(4.9);
    EXPECT_EQ(listener.completed, 0) << "the video is still playing";
    EXPECT_TRUE(w.local().showing());
    w.h.RunFor(0.2);
    EXPECT_EQ(listener.completed, 1);
    EXPECT_GT(listener.completedAtFrame, requestFrame);
    EXPECT_FALSE(w.local().showing());
}

// After a first video watched by the listener, a second request; what the listener hears of it
// and whether another video is loaded.
TEST(AdsManager, RewardedVideoCompletionReachesOnlyTheCurrentListenerOnce) {
    enum class Caller { Listener, Null, NotAListener };
    struct Case {
        const char* name;
        Caller caller;
        bool watchToTheEnd;
        bool destroyListener;
        int calls;
        bool reloaded;
    };
    // calls counts both videos: 2 means the second also reached the listener, 1 means only the
    // first did. reloaded says whether the second request led the manager to load one more video.
    const Case cases[] = {
        {"same listener again", Caller::Listener, true, false, 2, true},
        {"null caller keeps the listener", Caller::Null, true, false, 2, true},
        {"a caller that is no listener clears it", Caller::NotAListener, true, false, 1, false},
        {"closed early pays nothing", Caller::Listener, false, false, 1, false},
        {"listener gone before the end", Caller::Listener, true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        w.LoadAndWaitUntilReady();
        test::VideoListener& listener = w.listener();
        ASSERT_TRUE(w.ads().CallRewardedAd(&listener));
        // Slightly more than the five seconds a rewarded video runs, so its completion has
        // arrived.
        w.h.RunFor(5.1);
        ASSERT_EQ(listener.completed, 1);
        w.h.RunFor(1.0);  // the next video, loaded after the completion
        ASSERT_TRUE(w.local().IsAvailable(AdKind::RewardedVideo, "reward"));

        Component* caller = c.caller == Caller::Listener ? static_cast<Component*>(&listener)
                            : c.caller == Caller::Null   ? nullptr
                                                         : &w.other();
        // Taken after the first video's own reload, so the comparison below sees only what the
        // second request leads to.
        const int loads = w.Count("LOAD_REWARDED");
        ASSERT_TRUE(w.ads().CallRewardedAd(caller));
        // Destroyed while its video is still running: the completion then has nobody to go to, and
        // the manager must cope with that without asking for another video.
        if (c.destroyListener) w.h.engine().Destroy(listener.gameObject());
        if (!c.watchToTheEnd) {
            w.h.RunFor(1.0);
            w.local().CloseCard();
        }
        w.h.RunFor(5.1);
        // The reference may dangle once the listener's object is destroyed, so its counter is read
        // only in the other cases.
        if (!c.destroyListener) {
            EXPECT_EQ(listener.completed, c.calls);
        }
        EXPECT_EQ(w.Count("LOAD_REWARDED"), loads + (c.reloaded ? 1 : 0));
        // The service reports a completion for every video watched to the end, whether or not a
        // listener hears it, so even the cleared and destroyed listeners leave 2 here.
        EXPECT_EQ(w.Count("completed"), c.watchToTheEnd ? 2 : 1);
    }
}

// The run controller asks for its revive videos as a caller that is no listener, so the manager
// never asks for the next one: the service caches it again after each video closes.
TEST(AdsManager, EveryRewardedVideoIsCachedAgainAfterItClosesUnlessThereAreNone) {
    struct Case {
        const char* name;
        AdsMode mode;
        bool closeEarly;
        bool videos;
    };
    const Case cases[] = {
        {"watched to the end", AdsMode::All, false, true},
        {"closed early", AdsMode::All, true, true},
        {"no video stays no video", AdsMode::NoVideo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w(c.mode);
        w.LoadAndWaitUntilReady();
        // One cached video would satisfy the first round alone; the later rounds show that the
        // cache is filled again after every close.
        for (int video = 1; video <= 3; ++video) {
            SCOPED_TRACE("video " + std::to_string(video));
            EXPECT_EQ(w.ads().CallRewardedAd(&w.other()), c.videos);
            if (c.closeEarly) {
                w.h.RunFor(1.0);
                w.local().CloseCard();
            }
            // Carries a running video past its five seconds. After an early close, or with no
            // video at all, it is only time passing.
            w.h.RunFor(5.1);
            EXPECT_FALSE(w.local().showing());
            w.h.RunFor(0.6);  // a load's time after the close
            EXPECT_EQ(IsRewardedVideoAvailable(w.h.engine()), c.videos);
        }
        EXPECT_EQ(w.Count("shown"), c.videos ? 3 : 0);
        // The manager's own requests are unchanged: the first load, and one per missing video.
        EXPECT_EQ(w.Count("LOAD_REWARDED"), c.videos ? 1 : 4);
    }
}

TEST(AdsManager, NoVideoShowsTheNoticeAndAsksForAnother) {
    AdsWorld w(AdsMode::NoVideo);
    w.LoadAndWaitUntilReady();
    const int loads = w.Count("LOAD_REWARDED");

    EXPECT_FALSE(w.ads().CallRewardedAd(&w.listener()));
    EXPECT_EQ(w.svc->screenNotice().shown(), kNoVideo);
    // The service already reports the notice straight after the call; a frame is run before its
    // text is looked for on screen.
    w.h.Step();
    EXPECT_EQ(w.ShownTexts(kNoVideo), 1);
    EXPECT_EQ(w.Count("LOAD_REWARDED"), loads + 1);
    EXPECT_FALSE(w.ads().otherAdCalled);
    EXPECT_EQ(AdsManager::RewardedcallbackObj, nullptr)
        << "nothing was started, so no listener was set";
    const auto notices = w.Trace("notice");
    // Exactly one entry: a single refused request must not raise the notice twice.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]["text"], kNoVideo);

    // Longer than the notice stays up, so it must be gone from the service as well as from the
    // screen.
    w.h.RunFor(2.6);
    EXPECT_EQ(w.svc->screenNotice().shown(), "");
    EXPECT_EQ(w.ShownTexts(kNoVideo), 0);
}

TEST(AdsManager, AvailabilityFollowsTheAdsMode) {
    struct Case {
        AdsMode mode;
        bool interstitial, video, appOpen, banner;
    };
    const Case cases[] = {
        {AdsMode::All, true, true, true, true},
        {AdsMode::None, false, false, false, false},
        {AdsMode::NoVideo, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)));
        AdsWorld w(c.mode);
        w.Load();
        // Nothing is shown before the service is ready, whatever the mode.
        w.ads().CallInterstitialAd(AdPlacement::Loading1);
        EXPECT_FALSE(w.local().showing());
        // Enough time for the service to become ready and to finish its first loads, in the modes
        // that have adverts to load.
        w.h.RunFor(1.0);

        EXPECT_EQ(w.local().IsAvailable(AdKind::Interstitial, "loading 1"), c.interstitial);
        EXPECT_EQ(IsRewardedVideoAvailable(w.h.engine()), c.video);
        EXPECT_EQ(w.local().IsAvailable(AdKind::AppOpen, "app exit"), c.appOpen);

        w.ads().SHOW_BANNER(AdPlacement::MainMenu);
        EXPECT_EQ(w.local().BannersShown().size(), c.banner ? 1u : 0u);
        w.ads().CallInterstitialAd(AdPlacement::Loading2);
        EXPECT_EQ(w.local().showing().has_value(), c.interstitial);
        EXPECT_EQ(w.ads().otherAdCalled, c.interstitial);
        // Ends the interstitial just shown, which sets off its reload: that is the second
        // LOAD_INTERSTITIAL expected below in the modes that have interstitials.
        w.local().HideAll();
        w.h.Step();

        // A load that finds nothing is asked again at once, without end; a video is not.
        w.h.RunFor(6.0);
        const int interstitialLoads = w.Count("LOAD_INTERSTITIAL");
        if (c.interstitial) {
            EXPECT_EQ(interstitialLoads, 2) << "the first, then one after the close";
        } else {
            // How many tries fit into the wait depends on how long a failing load takes, so only a
            // lower bound is tested. App-open loads fail and repeat in step with them, hence the
            // equal counts.
            EXPECT_GE(interstitialLoads, 3);
            EXPECT_EQ(w.Count("LOAD_APPOPEN"), interstitialLoads);
        }
        // The manager asks again for a missing video only when one is requested, and this test
        // never requests one, so the first load stays the only one in each mode.
        EXPECT_EQ(w.Count("LOAD_REWARDED"), 1);
    }
}

// Availability is switched off for a kind at one placement. The interstitial and the banner
// refused at pause must still come up at failure, so the refusal may neither use up the advert nor
// spread to other placements.
TEST(AdsManager, APlacementSwitchedOffShowsNothingThereOnly) {
    AdsWorld w;
    w.local().SetAvailableAt(AdKind::Interstitial, "pause", false);
    w.local().SetAvailableAt(AdKind::Banner, "pause", false);
    w.LoadAndWaitUntilReady();

    w.ads().CallInterstitialAd(AdPlacement::Pause);
    EXPECT_FALSE(w.local().showing());
    EXPECT_FALSE(w.ads().otherAdCalled);
    w.ads().SHOW_BANNER(AdPlacement::Pause);
    EXPECT_TRUE(w.local().BannersShown().empty());

    w.ads().CallInterstitialAd(AdPlacement::Failure);
    ASSERT_TRUE(w.local().showing());
    EXPECT_EQ(w.local().showing()->placement, "failure");
    w.ads().SHOW_BANNER(AdPlacement::Failure);
    EXPECT_EQ(w.local().BannersShown(), std::vector<std::string>{"failure"});

    // Two entries although one card appeared: a request is traced whether or not it led to an
    // advert, and its shown field tells the two apart.
    const auto shows = w.AdOps("SHOW_INTERTITIAL");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0]["placement"], "pause");
    EXPECT_EQ(shows[0]["shown"], false);
    EXPECT_EQ(shows[1]["shown"], true);
}

// Interstitials asked for at every pause and game over: the service shows one per cap period of
// real time, at any placement, and the manager's requests and trace go on as before.
TEST(AdsManager, TheFrequencyCapShowsOneInterstitialPerPeriodOfRealTime) {
    struct Case {
        const char* name;
        float cap;
        double after;  // real seconds between the two requests
        bool secondShown;
    };
    // The second row tests the boundary: a cap of 60 must no longer refuse after 60 seconds. The
    // last row shows that a cap of 0 switches the limit off.
    const Case cases[] = {
        {"within the default cap", 60.0f, 30.0, false},
        {"once the cap is over", 60.0f, 60.0, true},
        {"a shorter cap from the data", 10.0f, 12.0, true},
        {"no cap", 0.0f, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services::LocalAdsSettings settings;
        settings.interstitialCapSeconds = c.cap;
        AdsWorld w(AdsMode::All, settings);
        w.LoadAndWaitUntilReady();
        w.h.engine().time().SetTimeScale(1e-7f);  // a paused run does not hold the cap's clock
        w.ads().CallInterstitialAd(AdPlacement::Pause);
        ASSERT_TRUE(w.local().showing());
        // The first card closes by itself after its three seconds, well within even the shortest
        // wait of 5. A refusal below is therefore due to the cap and not to a card still on
        // screen.
        w.h.RunFor(c.after, 0.05);
        ASSERT_FALSE(w.local().showing());

        w.ads().CallInterstitialAd(AdPlacement::Failure);
        EXPECT_EQ(w.local().showing().has_value(), c.secondShown);
        // The first interstitial set the mark and no return to the foreground has come between, so
        // it is still set even when the second request is refused.
        EXPECT_TRUE(w.ads().otherAdCalled);
        const auto shows = w.AdOps("SHOW_INTERTITIAL");
        ASSERT_EQ(shows.size(), 2u);
        EXPECT_EQ(shows[1]["placement"], "failure");
        EXPECT_EQ(shows[1]["shown"], c.secondShown);
        // The entry need not have a capped field; a missing one is read as false.
        EXPECT_EQ(shows[1].value("capped", false), !c.secondShown);
        EXPECT_EQ(w.Count("capped"), c.secondShown ? 0 : 1);
        // Only the first row, refused after 30 of its 60 seconds, goes on from here.
        if (c.secondShown) continue;

        // Refused, not used up: the same advert is shown once the cap allows, and videos and
        // app-open adverts were never capped.
        EXPECT_TRUE(w.local().IsAvailable(AdKind::Interstitial, "failure"));
        EXPECT_TRUE(w.ads().CallRewardedAd(&w.listener()));
        w.local().CloseCard();
        // 60 - 30 = 30 more seconds bring the time since the first interstitial up to the full
        // cap. The rewarded video shown in between must not start the period anew.
        w.h.RunFor(60.0 - c.after, 0.05);
        w.ads().CallInterstitialAd(AdPlacement::Pause);
        EXPECT_TRUE(w.local().showing());
        EXPECT_EQ(w.Count("LOAD_INTERSTITIAL"), 2) << "the first, then one after the close";
    }
}

// The card and the banner speak to the player: no placement's name is shown, at any placement.
TEST(AdsManager, CardsAndBannersShowWordsForThePlayerNotPlacementNames) {
    struct Case {
        AdKind kind;
        const char* placement;
        const char* line;
    };
    const Case cases[] = {
        {AdKind::Interstitial, "loading 1", "Your game goes on when it closes"},
        {AdKind::Interstitial, "failure", "Your game goes on when it closes"},
        {AdKind::AppOpen, "default", "Your game goes on when it closes"},
        {AdKind::RewardedVideo, "reward", "Watch it to the end for your reward"},
    };
    AdsWorld w;
    w.LoadAndWaitUntilReady();
    // All cases share this world and follow each other within seconds, so with the default cap the
    // second interstitial in the table would be refused.
    w.local().SetInterstitialCap(0.0f);
    // A line that is the placement's name, or names it as the banner did ("Advert: failure").
    auto placementShown = [&](std::string_view placement) {
        for (Text* t : w.h.engine().FindObjectsOfType<Text>())
            if (t->text() == placement || t->text().ends_with(": " + std::string(placement)))
                return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // Goes straight to the service, because the test is about the card's words and needs the
        // very placement text it then searches for.
        w.local().Show(c.kind, c.placement, services::ScreenOrientation::Portrait);
        w.h.Step();
        ASSERT_TRUE(w.local().showing()) << "no card";
        EXPECT_EQ(w.ShownTexts(c.line), 1);
        EXPECT_FALSE(placementShown(c.placement));
        w.local().CloseCard();
        // The closed advert is fetched again before the next case.
        w.local().Load(c.kind, "default", services::ScreenOrientation::Portrait);
        w.h.RunFor(1.0);
    }
    const auto banner = w.local().CreateBannerView();
    w.local().ShowBanner(banner, "main menu");
    w.h.Step();
    EXPECT_EQ(w.ShownTexts("Advert"), 1);
    EXPECT_FALSE(placementShown("main menu"));
}

// Checks the card from the player's side: its countdown with game time almost stopped, clicks at a
// button lying under it, and its own close button. The same click is sent with the card up and
// after it has gone, so the two results can be compared.
TEST(AdsManager, TheCardCountsDownInRealTimeSwallowsClicksAndCloses) {
    AdsWorld w;
    // A game button in the middle of the screen, under the card.
    int underneath = 0;
    w.LoadAndWaitUntilReady();
    auto& gameButton = w.h.engine().CreateObject("gameButton");
    gameButton.transform().SetPosition({288, 512, 0});
    auto& b = gameButton.AddComponent<Button>();
    b.size = {300, 300};
    b.layer = 6;
    b.AddListener("underneath", [&] { ++underneath; });
    // A click takes two frames, one for the press and one for the release. The input is given
    // between BeginFrame and RunFrame, so that it belongs to the frame about to run.
    auto click = [&](glm::vec2 at) {
        w.h.engine().BeginFrame(test::Harness::kFrame);
        w.h.engine().input().PointerDown(at);
        w.h.engine().RunFrame();
        w.h.engine().BeginFrame(test::Harness::kFrame);
        w.h.engine().input().PointerUp(at);
        w.h.engine().RunFrame();
    };

    // Paused game time does not hold the card: it counts in real time.
    w.h.engine().time().SetTimeScale(1e-7f);
    w.ads().CallInterstitialAd(AdPlacement::Pause);
    w.h.Step();
    EXPECT_EQ(w.ShownTexts("Closes in 3"), 1);
    // Words for the player, not the placement's name.
    EXPECT_EQ(w.ShownTexts("Your game goes on when it closes"), 1);
    EXPECT_EQ(w.ShownTexts("pause"), 0);
    w.h.RunFor(1.0);
    EXPECT_EQ(w.ShownTexts("Closes in 2"), 1);
    click({288, 512});
    EXPECT_EQ(underneath, 0) << "the card is over the game";
    // With the 1 second already waited and the frames run in between, this reaches the end of the
    // three-second countdown.
    w.h.RunFor(2.0);
    EXPECT_FALSE(w.local().showing()) << "closes by itself when the countdown ends";
    // The same click now gets through, which shows that the card, and not the way the button was
    // set up, stopped the first one.
    click({288, 512});
    EXPECT_EQ(underneath, 1);

    // A rewarded video closed by its button.
    w.h.RunFor(1.0);
    ASSERT_TRUE(w.ads().CallRewardedAd(&w.listener()));
    w.h.Step();
    EXPECT_EQ(w.ShownTexts("Reward in 5"), 1);
    // The button is found by name and clicked where it stands, so the player's way of closing is
    // tested and not a direct CloseCard call.
    GameObject* close = w.h.engine().Find("AdCardClose");
    ASSERT_NE(close, nullptr);
    const glm::vec3 at = close->transform().position();
    click({at.x, at.y});
    EXPECT_FALSE(w.local().showing());
    // Longer than the whole five-second video, so a completion wrongly left running after the
    // close would have arrived by now.
    w.h.RunFor(6.0);
    EXPECT_EQ(w.listener().completed, 0);
    // One for the interstitial that ran out by itself and one for the video closed by its button.
    EXPECT_EQ(w.Count("closed"), 2);
}

}  // namespace
}  // namespace dl
