// The browser build's options as the page hands them over from its address query: switches take
// their values, and a field that is ignored is named with its value.
#include "app/web_options.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dl::app {
namespace {

// Checks how the page's address options become settings, through two calls. ApplyWebArgs takes
// "--name" or "--name=value" words, writes the accepted ones into an Options and returns one
// message for each field it refused. FromBase64Url turns the text of a shared run into bytes, or
// into no value when the text is bad. The first three tests are tables: each row starts from a
// fresh Options, so a field the words don't set must still hold its default. The rows share no
// state and can be added or reordered freely.
struct Case {
    std::vector<std::string> args;
    bool invulnerable;
    std::string tracePath;
    // Unsigned 32 bits wide, so 4294967295 is the largest seed accepted; 4294967296, one more,
    // must be refused and leave the default 1.
    std::uint32_t seed;
    int traceEvery;
    std::string ads;
    // Whole messages in the order of the words, with "?" in place of the leading "--". Four bad
    // seeds in one row give four messages, so a refusal doesn't stop the words after it.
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
        // Names the row in a failure, since the expectations below are the same lines for every
        // row.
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

TEST(WebOptions, DailyPlaysTodaysOrAGivenDatesTrack) {
    struct DailyCase {
        std::vector<std::string> args;
        // Stays false when the date is refused: 2027-02-30 has the right shape but is no day of
        // the calendar, so checking digits and dashes alone would not pass.
        bool daily;
        std::string date;
        std::vector<std::string> ignored;
    };
    for (const DailyCase& c : std::vector<DailyCase>{
             {{"--daily"}, true, "", {}},
             {{"--daily=2027-01-03"}, true, "2027-01-03", {}},
             {{"--daily=2027-02-30"},
              false,
              "",
              {"?daily=2027-02-30: daily wants nothing or a date YYYY-MM-DD (ignored)"}},
         }) {
        Options o;
        EXPECT_EQ(ApplyWebArgs(c.args, o), c.ignored);
        EXPECT_EQ(o.daily, c.daily);
        EXPECT_EQ(o.dailyDate, c.date);
    }
}

TEST(WebOptions, TheLeaderboardIsThePagesOwnOriginOrNone) {
    struct ServerCase {
        std::vector<std::string> args;
        // No value means that no leaderboard was asked for; a set value, even an empty one, means
        // that it was. Comparing the optional itself keeps the two apart.
        std::optional<std::string> server;
        std::vector<std::string> ignored;
    };
    for (const ServerCase& c : std::vector<ServerCase>{
             {{}, std::nullopt, {}},
             {{"--server"}, "", {}},
             {{"--server="}, "", {}},
             // No other address: a link must not send the player's runs elsewhere.
             {{"--server=http://elsewhere.test"},
              std::nullopt,
              {"?server=http://elsewhere.test: server takes no value: the page's own origin is "
               "the leaderboard (ignored)"}},
         }) {
        Options o;
        EXPECT_EQ(ApplyWebArgs(c.args, o), c.ignored);
        EXPECT_EQ(o.server, c.server);
    }
}

TEST(WebOptions, ASharedRunInTheFragmentIsBase64UrlOfAFewKilobytes) {
    struct Decode {
        const char* text;
        // No value marks text that is refused. "TWE" gives two bytes without padding, while a lone
        // "T" carries only 6 bits, too few for a byte.
        std::optional<std::string> bytes;
    };
    for (const Decode& c :
         {Decode{"TWFu", "Man"}, Decode{"TWE", "Ma"}, Decode{"TQ", "M"}, Decode{"TQ==", "M"},
          Decode{"-_8", "\xfb\xff"}, Decode{"", std::nullopt}, Decode{"T", std::nullopt},
          Decode{"TW+u", std::nullopt}, Decode{"TW u", std::nullopt}})
        EXPECT_EQ(FromBase64Url(c.text), c.bytes) << c.text;
    // The division comes first, so the length stays a multiple of 4 and only the size can be at
    // fault. With the 16384 bytes named in the message below, 16384 / 3 * 4 is 21844 letters or
    // 16383 bytes, which fits; 8 letters more make 16389, which doesn't.
    EXPECT_FALSE(FromBase64Url(std::string(kMaxSharedRunBytes / 3 * 4 + 8, 'A')));
    EXPECT_TRUE(FromBase64Url(std::string(kMaxSharedRunBytes / 3 * 4, 'A')));

    Options o;
    EXPECT_TRUE(ApplyWebArgs({"--run=TWFu"}, o).empty());
    EXPECT_EQ(o.watchBytes, "Man");
    // A second Options, because the first already holds "Man" and could not show that a refused
    // run leaves the bytes empty.
    Options bad;
    EXPECT_EQ(ApplyWebArgs({"--run=@@"}, bad),
              std::vector<std::string>{
                  "?run=@@: run wants a .dlrun in base64url of at most 16384 bytes (ignored)"});
    EXPECT_TRUE(bad.watchBytes.empty());
}

}  // namespace
}  // namespace dl::app
