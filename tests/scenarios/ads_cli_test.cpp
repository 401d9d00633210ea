/*
 * Runs the game as a separate headless process and judges the ads service by the exit status, the
 * printed output and the trace of JSON events. Runs that write a save get a scratch directory of
 * their own, which also holds the trace, the input script or the data files they need, so nothing
 * carries over between cases. Bad options and bad data files must end the process with status 2
 * and a message that names the cause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/menu_times.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// What the stand-in ads service has loaded and failed to load once the play scene (which holds the
// ads manager) has been up a few seconds, by --ads mode.
TEST(AdsOption, EachModeDecidesWhatTheServiceCanLoad) {
    struct Case {
        const char* mode;
        // Sets, so a format that is loaded or refused several times counts once. Both are compared
        // whole: a format missing from one or turning up in the other fails the case.
        std::set<std::string> loaded, failed;
    };
    const Case cases[] = {
        {"all", {"interstitial", "rewarded video", "app open"}, {}},
        {"none", {}, {"interstitial", "rewarded video", "app open"}},
        {"no-video", {"interstitial", "app open"}, {"rewarded video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScratchDir dir;
        auto r = RunDashline({"--headless", "--ads", c.mode, "--seconds", "8", "--trace",
                              dir / "t.jsonl", "--save", dir / "p.db"});
        ASSERT_EQ(r.status, 0) << r.out;
        std::set<std::string> loaded, failed;
        int initialised = 0;
        for (auto& e : Events(ReadTrace(dir / "t.jsonl"), "ad")) {
            if (e["op"] == "loaded") loaded.insert(e["format"].get<std::string>());
            if (e["op"] == "load failed") failed.insert(e["format"].get<std::string>());
            if (e["op"] == "InitialiseAds") ++initialised;
        }
        EXPECT_EQ(initialised, 1);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(failed, c.failed);
    }
}

// Play, then two pauses ten seconds apart, each asking for an interstitial: the game's own data
// caps them to one a minute, `--ads all` shows every one, and a data file can set its own cap.
TEST(AdsOption, InterstitialsAreCappedUnlessAllAreAskedFor) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string adsJson;  // written to data/ads.json next to the game's data when not empty
        // One entry for each request in order: the one made on play, then the pauses at 20 and 30
        // seconds.
        std::vector<bool> shown;
    };
    // With the default cap the advert shown on play uses up the minute, so both pauses are
    // refused. A cap of 5 s lets all three through because the requests lie further apart than
    // that.
    const Case cases[] = {
        {"default", {}, "", {true, false, false}},
        {"--ads all", {"--ads", "all"}, "", {true, true, true}},
        {"--ads no-video keeps the cap", {"--ads", "no-video"}, "", {true, false, false}},
        {"a cap of 5 s",
         {},
         R"({"LocalAdsService": {"interstitialCapSeconds": 5}})",
         {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // The resume in between is needed for the press at 30 to be a second pause. The run ends
        // at 31, just after the last request.
        const auto script = dir.Write("in.txt", test::StartScript("20 press onPauseClicked\n"
                                                                  "24 press onResumeClicked\n"
                                                                  "30 press onPauseClicked\n"));
        std::vector<std::string> args = {
            "--headless", "--invulnerable", "--seconds",     "31",     "--input",
            script,       "--trace",        dir / "t.jsonl", "--save", dir / "p.db"};
        // The --data option points the game at another directory, so its own gameplay and track
        // files are copied in beside the new ads.json.
        if (!c.adsJson.empty()) {
            std::filesystem::create_directories(dir.path() / "data");
            for (const char* f : {"gameplay.json", "track.json"})
                std::filesystem::copy_file(std::string(DASHLINE_SOURCE_DIR "/data/") + f,
                                           dir.path() / "data" / f);
            dir.Write("data/ads.json", c.adsJson);
            args.insert(args.end(), {"--data", dir / "data"});
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunDashline(args);
        ASSERT_EQ(r.status, 0) << r.out;
        std::vector<bool> shown;
        int refused = 0;
        for (auto& e : Events(ReadTrace(dir / "t.jsonl"), "ad")) {
            if (e["op"] == "SHOW_INTERTITIAL") {
                // Nothing has been recorded yet at the first request, which must be the one made
                // while loading; later ones must come from a pause.
                EXPECT_EQ(e["placement"], shown.empty() ? "loading 1" : "pause");
                shown.push_back(e["shown"].get<bool>());
                // A shown advert may leave the capped field out, which reads as false; a refused
                // one must carry it as true.
                EXPECT_EQ(e.value("capped", false), !shown.back());
            }
            refused += e["op"] == "capped" ? 1 : 0;
        }
        EXPECT_EQ(shown, c.shown);
        // Each refusal also leaves a "capped" event of its own, so their number must equal the
        // number of false entries.
        EXPECT_EQ(refused, static_cast<int>(std::count(shown.begin(), shown.end(), false)));
    }
}

TEST(AdsOption, ABadAdsFileIsRefusedWithItsFileAndField) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Covers a value below the range, one above it, a wrong type, an unknown field, a section that
    // is not an object, and broken JSON. 1e300 is a valid number, so it is the range check that
    // has to refuse it.
    const Case cases[] = {
        {R"({"LocalAdsService": {"interstitialCapSeconds": -1}})",
         "ads.json: LocalAdsService.interstitialCapSeconds: expected a number of seconds from 0 to "
         "86400"},
        {R"({"LocalAdsService": {"interstitialCapSeconds": 1e300}})",
         "interstitialCapSeconds: expected a number of seconds from 0 to 86400, got 1e+300"},
        {R"({"LocalAdsService": {"interstitialCapSeconds": "often"}})",
         "ads.json: LocalAdsService.interstitialCapSeconds: expected a number"},
        {R"({"LocalAdsService": {"capSeconds": 1}})",
         "ads.json: LocalAdsService.capSeconds: unknown field"},
        {R"({"LocalAdsService": 60})", "ads.json: LocalAdsService: expected an object"},
        {"{", "ads.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ScratchDir dir;
        std::filesystem::create_directories(dir.path() / "data");
        // The other data files are the game's own, which leaves ads.json as the one thing to
        // refuse.
        for (const char* f : {"gameplay.json", "track.json"})
            std::filesystem::copy_file(std::string(DASHLINE_SOURCE_DIR "/data/") + f,
                                       dir.path() / "data" / f);
        dir.Write("data/ads.json", c.json);
        auto r = RunDashline(
            {"--headless", "--seconds", "1", "--save", dir / "p.db", "--data", dir / "data"});
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        // Exactly one line break: the refusal is a single line with no other output around it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// The advert card's close button answers to its documented names while the card is shown.
TEST(AdsOption, AScriptClosesTheAdvertCardByName) {
    for (const char* name : {"closeAd", "AdCardClose"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        // The interstitial that play asks for is the card closed here.
        const auto script =
            dir.Write("in.txt", test::StartScript("10.5 press " + std::string(name) + "\n"));
        auto r = RunDashline({"--headless", "--seconds", "11", "--input", script, "--trace",
                              dir / "t.jsonl", "--save", dir / "p.db"});
        ASSERT_EQ(r.status, 0) << r.out;
        const auto trace = ReadTrace(dir / "t.jsonl");
        bool pressed = false;
        for (auto& e : Events(trace, "input")) {
            // The trace records the whole command, so the name is compared together with its
            // "press " prefix.
            if (e["action"] != std::string("press ") + name) continue;
            pressed = true;
            // A press that found nothing to act on would carry this field.
            EXPECT_FALSE(e.contains("ignored")) << e.dump();
        }
        EXPECT_TRUE(pressed);
        // Stays at -1 if no interstitial closes, which fails the time check below.
        double closed = -1;
        for (auto& e : Events(trace, "ad"))
            if (e["op"] == "closed" && e["format"] == "interstitial")
                closed = e["rt"].get<double>();
        EXPECT_NEAR(closed, 10.5, 0.02) << "closed by the press, not by its countdown";
    }
}

TEST(AdsOption, AnUnknownModeIsRefusedWithStatus2) {
    auto r = RunDashline({"--headless", "--ads", "some", "--seconds", "0"});
    EXPECT_EQ(r.status, 2);
    // Status 2 alone would not show which option was at fault.
    EXPECT_NE(r.out.find("--ads"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace dl
