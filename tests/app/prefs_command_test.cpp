/*
 * Runs dl::RunPrefsCommand in process and checks its exit status, its two output streams and what
 * is left in the store. The fixture gives each test a fresh directory and passes the same store
 * path to each command, so a later get or dump shows what an earlier set or reset saved. Status 0
 * means done, 1 an absent key or a store that cannot be written, and 2 wrong usage or a refused
 * value. The closing tests make writing fail, first with a file in the directory's place, then
 * with a limit on file size.
 */
#include "app/prefs_command.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "support/temp_name.hpp"

namespace {

namespace fs = std::filesystem;

struct Result {
    // No test expects -1, so a Result that was not filled in cannot pass for a finished command.
    int status = -1;
    std::string out;
    std::string err;
};

class PrefsCommand : public ::testing::Test {
  protected:
    PrefsCommand() {
        dir_ = fs::temp_directory_path() / dl::test::UniqueTempName("dashline-prefs-command-");
        // Clears anything left under the same name, since the exact dumps below need a store that
        // starts empty.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The "save" directory is deliberately not created here: the first successful set has to
        // make it, and the wrong-usage test takes its absence as proof that nothing was touched.
        save_ = dir_ / "save" / "prefs.db";
        log_.SetPrinting(false);
        // The text arrives as a view of the caller's characters, so it is copied into a string to
        // be read after the command returns.
        log_.AddListener([this](dl::LogLevel level, std::string_view text) {
            if (level == dl::LogLevel::Error) logErrors_.emplace_back(text);
        });
    }
    ~PrefsCommand() override {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the whole test run.
        fs::remove_all(dir_, ec);
    }

    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        Result r;
        r.status = dl::RunPrefsCommand(args, save_, log_, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Runs a command that must succeed quietly.
    void Ok(const std::vector<std::string>& args) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }

    fs::path dir_;
    fs::path save_;
    dl::Log log_;
    std::vector<std::string> logErrors_;
};

TEST_F(PrefsCommand, SetThenGetPrintsTheValue) {
    Ok({"set", "Coins", "5"});
    const Result coins = Run({"get", "Coins"});
    EXPECT_EQ(coins.status, 0);
    EXPECT_EQ(coins.out, "5\n");

    // A key with a space arrives as one argument.
    Ok({"set", "Best Score", "1200"});
    EXPECT_EQ(Run({"get", "Best Score"}).out, "1200\n");
    // Keys come out in order, not as they were set: "Best Score" precedes "Coins" although it was
    // stored second.
    EXPECT_EQ(Run({"dump"}).out, "Best Score\tint\t1200\nCoins\tint\t5\n");
    EXPECT_TRUE(logErrors_.empty());
}

TEST_F(PrefsCommand, SetChoosesTheTypeFromTheValueUnlessAFlagSaysOtherwise) {
    struct Case {
        std::vector<std::string> args;  // after "set"; the key is always "k"
        const char* dumped;             // TYPE<TAB>VALUE as dump prints it
    };
    // Without a flag the narrowest reading wins: int, then float, then string. 2147483648 is one
    // past the largest 32-bit int, so it becomes a float, while "12abc" does not parse to its end
    // and stays text. "nan" also stays text, yet --float accepts "inf". A bare "--" ends the
    // flags.
    const Case cases[] = {
        {{"k", "5"}, "int\t5"},
        {{"k", "-2147483648"}, "int\t-2147483648"},
        {{"k", "+7"}, "int\t7"},
        {{"k", "2147483648"}, "float\t2147483648.0"},
        {{"k", "2.5"}, "float\t2.5"},
        {{"k", "3.0"}, "float\t3.0"},
        {{"k", "1e-3"}, "float\t0.001"},
        {{"k", "12abc"}, "string\t12abc"},
        {{"k", "nan"}, "string\tnan"},
        {{"k", ""}, "string\t"},
        {{"k", "2019-06-12 18:32:00"}, "string\t2019-06-12 18:32:00"},
        {{"--string", "k", "5"}, "string\t5"},
        {{"--float", "k", "2"}, "float\t2.0"},
        {{"--float", "k", "inf"}, "float\tinf"},
        {{"--int", "k", "-3"}, "int\t-3"},
        {{"--", "k", "4"}, "int\t4"},
    };
    // All cases write the same key in one store, so the single dumped line also shows that a key
    // which is not the game's may change type from one set to the next.
    for (const auto& c : cases) {
        std::vector<std::string> args{"set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        Ok(args);
        EXPECT_EQ(Run({"dump"}).out, std::string("k\t") + c.dumped + "\n");
    }
}

// A key of the game's keeps the game's type: without a flag the value is read as that type, and a
// value or flag of another type is refused with the store left as it was.
TEST_F(PrefsCommand, SetKeepsTheGamesTypeForTheGamesKeys) {
    Ok({"set", "Coins", "5"});
    // 2020 would be an int under any other key; here the key decides, and it is kept as a string.
    Ok({"set", "M_time", "2020"});
    Ok({"set", "--int", "gemsCount", "3"});
    EXPECT_EQ(Run({"dump"}).out, "Coins\tint\t5\nM_time\tstring\t2020\ngemsCount\tint\t3\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "--float", "Coins", "5"},
          std::vector<std::string>{"set", "Coins", "5.5"},
          std::vector<std::string>{"set", "--string", "Coins", "lots"},
          std::vector<std::string>{"set", "gemsCount", "nan"},
          std::vector<std::string>{"set", "--int", "M_time", "7"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        // The key is the last argument but one with or without a flag: index 2 of "set --float
        // Coins 5", index 1 of "set Coins 5.5".
        EXPECT_NE(r.err.find(args[args.size() - 2]), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run({"dump"}).out, "Coins\tint\t5\nM_time\tstring\t2020\ngemsCount\tint\t3\n");
}

TEST_F(PrefsCommand, GetOfAnAbsentKeyPrintsNothingAndFails) {
    Ok({"set", "Coins", "5"});
    // Keys are matched by case, so "coins" is absent although "Coins" is stored.
    const Result r = Run({"get", "coins"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"coins\""), std::string::npos) << r.err;
}

TEST_F(PrefsCommand, DumpSortsByKeyAndKeepsEachEntryOnOneLine) {
    Ok({"set", "b", "tab\there\nand a newline"});
    Ok({"set", "a\\b", "1.5"});
    Ok({"set", "B", "x"});
    // Upper case sorts before lower case. The backslash in a key is doubled so that a real
    // backslash followed by "n" cannot be confused with an escaped newline.
    EXPECT_EQ(Run({"dump"}).out,
              "B\tstring\tx\n"
              "a\\\\b\tfloat\t1.5\n"
              "b\tstring\ttab\\there\\nand a newline\n");
    // get prints the value itself.
    EXPECT_EQ(Run({"get", "b"}).out, "tab\there\nand a newline\n");
}

TEST_F(PrefsCommand, ResetLeavesExactlyTheHolderKeys) {
    Ok({"set", "Coins", "900"});
    Ok({"set", "gemsCount", "40"});
    Ok({"set", "PlayerIndex3", "1"});
    Ok({"set", "M_time", "2019-06-12 18:32:00"});
    Ok({"reset"});
    // Reset does more than zero what is there: PlayerIndex3 and M_time go, keys that were not set
    // appear, and gemsCount starts at 2.
    EXPECT_EQ(Run({"dump"}).out,
              "Best Score\tint\t0\n"
              "Boost Power\tint\t0\n"
              "Coins\tint\t0\n"
              "Megnet Power\tint\t0\n"
              "gemsCount\tint\t2\n"
              "isBought\tint\t0\n"
              "isMute\tint\t0\n");
}

TEST_F(PrefsCommand, WrongUsageSaysWhatIsWrongAndTouchesNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the message must mention
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"frob"}, "\"frob\""},
        {{"get"}, "KEY"},
        {{"get", "a", "b"}, "KEY"},
        {{"set", "k"}, "VALUE"},
        {{"set", "k", "v", "w"}, "VALUE"},
        {{"set", "--int", "k", "1.5"}, "\"1.5\""},
        {{"set", "--float", "k", "fast"}, "\"fast\""},
        {{"set", "--bool", "k", "1"}, "\"--bool\""},
        {{"set", "--int", "--float", "k", "1"}, "only one"},
        {{"dump", "all"}, "dump"},
        {{"reset", "now"}, "reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
    // Holds after the refused sets too, so arguments are checked before the store's directory is
    // made.
    EXPECT_FALSE(fs::exists(save_.parent_path()));
}

TEST_F(PrefsCommand, ChangesToAStoreThatCannotBeSavedFail) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's store lives in IndexedDB, where no file can block it";
#endif
    {
        // The stream creates an empty file and closes it at the end of the block; no directory can
        // then be made under that name.
        std::ofstream blocker(dir_ / "save");  // a file where the store's directory should be
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "Coins", "5"}, std::vector<std::string>{"reset"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Emptied for each command, so the count below is that command's own single error.
        logErrors_.clear();
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(save_.string()), std::string::npos) << r.err;
        EXPECT_EQ(logErrors_.size(), 1u);
    }
}

// A full disk, stood in for by a limit on the size of the files this process writes (with the
// signal that would kill it ignored, each write past the limit fails with EFBIG as on a full
// disk). Undone when the test ends.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal is ignored before the limit drops, so no write in between can kill the
        // process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process
        // raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Put back after the limit, the reverse of the constructor, so the signal stays ignored
        // for as long as the small limit holds.
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the saved limit and handler a second time, perhaps while another limit
    // is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(PrefsCommand, AWriteTheDiskRefusesFailsWithOneLineAndChangesNothing) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP()
        << "a file-size limit refuses the desktop store's writes; the web store is IndexedDB";
#endif
    Ok({"set", "Coins", "5"});
    // Room for the store's index of its journal (32 KiB) and a little more, not for these.
    constexpr rlim_t kRoom = 64 * 1024;
    // 131072 bytes, twice the limit, so the value cannot fit in a file of the permitted size.
    const std::string big(2 * kRoom, 'x');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "Note", big}, std::vector<std::string>{"reset"}}) {
        // Traces the command name only, as the arguments include the 131072-character value.
        SCOPED_TRACE(args[0]);
        // Padding is written before the limit applies: 40 values of 4000 bytes make 160000, well
        // past the 65536 allowed.
        if (args[0] == "reset") {
            // A reset rewrites every page of a store this large.
            for (int i = 0; i < 40; ++i)
                Ok({"set", "Pad" + std::to_string(i), big.substr(0, 4000)});
        }
        Result r;
        {
            // Lives only for this one command, so the reads below run under the normal limit.
            const FileSizeLimit full(kRoom);
            r = Run(args);
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(save_.string() + " could not be written ("), std::string::npos)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(Run({"get", "Coins"}).out, "5\n") << "nothing was changed";
        // The oversized value must be absent after both rounds, so no part of the failed set may
        // surface later.
        EXPECT_NE(Run({"get", "Note"}).status, 0);
    }
}

}  // namespace
