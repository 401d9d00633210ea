#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/process.hpp"

namespace dl {
namespace {

using test::Events;
using test::ReadTrace;
using test::RunDashline;
using test::ScratchDir;

// What the stand-in ads service has loaded and failed to load after a few seconds, by --ads mode.
TEST(AdsOption, EachModeDecidesWhatTheServiceCanLoad) {
    struct Case {
        const char* mode;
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
        auto r = RunDashline({"--headless", "--ads", c.mode, "--seconds", "3", "--trace",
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

TEST(AdsOption, AnUnknownModeIsRefusedWithStatus2) {
    auto r = RunDashline({"--headless", "--ads", "some", "--seconds", "0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--ads"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace dl
