/*
 * Checks that level progress events reach two places, a JSON Lines file and the engine's trace,
 * and that trouble with analytics stays contained. The tests install the platform services on a
 * headless engine, report events through Analytics::LevelProgression, then read both outputs back
 * and compare them. Failures are observed through the harness's captured log lines, where the
 * number of matching errors matters as much as their presence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/analytics_events.hpp"
#include "ads_world.hpp"

namespace dl {
namespace {

using test::AdsWorld;

// A file that cannot be opened yields an empty list, because getline fails at once. A blank or
// cut-off line makes parse throw, which fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

int ErrorLines(const test::Harness& h, std::string_view containing) {
    int n = 0;
    for (auto& l : h.lines)
        n += l.starts_with("error") && l.find(containing) != std::string::npos ? 1 : 0;
    return n;
}

TEST(Analytics, LevelProgressionIsAppendedToTheFileAndReportedInTheTrace) {
    AdsWorld w;
    w.Load();
    for (auto status : {Analytics::kStarted, Analytics::kFailed, Analytics::kRestart}) {
        Analytics::LevelProgression(w.h.engine(), status);
    }
    const auto file = w.dir.path() / "analytics.jsonl";
    // The file is read while w is still alive, so events have to be on disk by now and not only
    // after shutdown.
    const auto lines = ReadLines(file);
    // An assertion, not an expectation, because the loop below indexes elements 0 to 2.
    ASSERT_EQ(lines.size(), 3u);
    const auto traced = w.Trace("analytics");
    ASSERT_EQ(traced.size(), 3u);
    const char* params[] = {"Started", "Failed", "Restart"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["event"], "LevelProgression");
        EXPECT_EQ(lines[i]["param"], params[i]);
        EXPECT_EQ(lines[i]["value"], "Level1");
        EXPECT_EQ(traced[i]["event"], "LevelProgression");
        EXPECT_EQ(traced[i]["param"], params[i]);
        EXPECT_EQ(traced[i]["value"], "Level1");
    }
    EXPECT_EQ(Analytics::LevelName(12), "Level12");

    // A later launch adds to the same file.
    {
        test::Harness later;
        services::ServicesConfig config;
        config.analyticsFile = file;
        services::Install(later.engine(), config);
        Analytics::LevelProgression(later.engine(), Analytics::kStarted);
    }
    const auto after = ReadLines(file);
    ASSERT_EQ(after.size(), 4u);
    // The first line surviving unchanged, with 3 + 1 = 4 lines in total, shows that the second
    // launch appends and does not truncate.
    EXPECT_EQ(after[0], lines[0]);
    EXPECT_EQ(after[3]["param"], "Started");
}

TEST(Analytics, AFileThatCannotBeWrittenIsLoggedOnceAndTheTraceStillGetsEveryEvent) {
    struct Case {
        const char* name;
        void (*prepare)(const std::filesystem::path& dir);
        const char* file;
    };
    // Both obstacles come from the shape of the directory tree, not from permissions, which a root
    // user would bypass.
    const Case cases[] = {
        {"the file is a directory",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_directories(dir / "events.jsonl");
         },
         "events.jsonl"},
        {"its directory is a file",
         [](const std::filesystem::path& dir) { std::ofstream(dir / "plain") << "x"; },
         "plain/events.jsonl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        test::ScratchDir dir;
        h.engine().trace().Open(dir / "trace.jsonl");
        c.prepare(dir.path());
        services::ServicesConfig config;
        config.analyticsFile = dir.path() / c.file;
        auto& svc = services::Install(h.engine(), config);
        for (int i = 0; i < 3; ++i) {
            Analytics::LevelProgression(h.engine(), Analytics::kFailed);
            h.Step();
        }
        // Three events are reported but one error is expected: the first failure must silence
        // later ones, or a long run would flood the log.
        EXPECT_EQ(ErrorLines(h, "analytics"), 1);
        EXPECT_FALSE(svc.fileAnalytics().writing());
        const auto traced = test::Events(test::ReadTrace(dir / "trace.jsonl"), "analytics");
        EXPECT_EQ(traced.size(), 3u);
    }
}

TEST(Analytics, AFailedDependencyCheckIsLoggedAndAdvertsCarryOn) {
    AdsWorld w;
    // Set before the scene loads, so the failed status is already in place when AdsManager is
    // created.
    w.svc->fileAnalytics().SetDependencyStatus(services::DependencyStatus::UnavailableOther);
    w.LoadAndWaitUntilReady();
    EXPECT_EQ(ErrorLines(w.h, "UnavailableOther"), 1);
    EXPECT_TRUE(w.local().IsAvailable(services::AdKind::Interstitial, "failure"));
    Analytics::LevelProgression(w.h.engine(), Analytics::kStarted);
    EXPECT_EQ(w.Trace("analytics").size(), 1u);
}

}  // namespace
}  // namespace dl
