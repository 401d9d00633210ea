// The browser build's options as the page hands them over from its address query: switches take
// their values, and a field that is ignored is named with its value.
#include "app/web_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dl::app {
namespace {

struct Case {
    std::vector<std::string> args;
    bool invulnerable;
    std::string tracePath;
    std::uint32_t seed;
    int traceEvery;
    std::string ads;
    std::vector<std::string> ignored;
};

TEST(WebOptions, SwitchesValuesAndIgnoredFields) {
    const std::vector<Case> cases = {
        {{}, false, "", 1, 1, "", {}},
        {{"--invulnerable", "--trace"}, true, "/dev/stdout", 1, 1, "", {}},
        {{"--invulnerable=1", "--trace=true"}, true, "/dev/stdout", 1, 1, "", {}},
        {{"--invulnerable=0", "--trace=0"}, false, "", 1, 1, "", {}},
        {{"--invulnerable=false", "--trace=off"}, false, "", 1, 1, "", {}},
        // The last word counts, as on a command line.
        {{"--trace", "--trace=no"}, false, "", 1, 1, "", {}},
        {{"--seed=5", "--trace-every=30", "--ads=none"}, false, "", 5, 30, "none", {}},
        {{"--seed=4294967295"}, false, "", 4294967295u, 1, "", {}},
        {{"--invulnerable=maybe"},
         false,
         "",
         1,
         1,
         "",
         {"?invulnerable=maybe: invulnerable wants nothing, 1, true, yes, on, 0, false, no or off "
          "(ignored)"}},
        {{"--seed=abc", "--seed=-1", "--seed=4294967296", "--seed"},
         false,
         "",
         1,
         1,
         "",
         {"?seed=abc: seed wants a whole number from 0 to 4294967295 (ignored)",
          "?seed=-1: seed wants a whole number from 0 to 4294967295 (ignored)",
          "?seed=4294967296: seed wants a whole number from 0 to 4294967295 (ignored)",
          "?seed: seed wants a whole number from 0 to 4294967295 (ignored)"}},
        {{"--trace-every=0", "--ads=some", "--speed=2"},
         false,
         "",
         1,
         1,
         "",
         {"?trace-every=0: trace-every wants a whole number from 1 to 1000000 (ignored)",
          "?ads=some: ads wants all, none or no-video (ignored)",
          "?speed=2: not an option of the web build (ignored)"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Options o;
        const auto ignored = ApplyWebArgs(c.args, o);
        EXPECT_EQ(o.invulnerable, c.invulnerable);
        EXPECT_EQ(o.tracePath, c.tracePath);
        EXPECT_EQ(o.seed, c.seed);
        EXPECT_EQ(o.traceEvery, c.traceEvery);
        EXPECT_EQ(o.ads, c.ads);
        EXPECT_EQ(ignored, c.ignored);
    }
}

}  // namespace
}  // namespace dl::app
