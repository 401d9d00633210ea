// The README and the reference pages stay in step with the program: the README opens with the two
// commands that set everything up, reaches every page under docs/, and the options page lists
// exactly the options the program takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "support/process.hpp"

namespace dl {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> LongOptions(const std::string& text) {
    std::set<std::string> found;
    const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST(Docs, TheReadmeOpensWithTheTwoCommandsAndReachesEveryPage) {
    const fs::path source = DASHLINE_SOURCE_DIR;
    const std::string readme = Read(source / "README.md");
    const std::size_t fence = readme.find("```sh\n");
    ASSERT_NE(fence, std::string::npos) << readme;
    EXPECT_EQ(readme.substr(0, fence), "# Dashline\n\n") << "the commands come first";
    const std::size_t end = readme.find("```", fence + 6);
    const std::string block = readme.substr(fence + 6, end - fence - 6);
    EXPECT_TRUE(std::regex_match(block, std::regex("make run +#[^\n]*\nmake test +#[^\n]*\n")))
        << block;
    for (const auto& page : fs::directory_iterator(source / "docs")) {
        const std::string name = "docs/" + page.path().filename().string();
        EXPECT_NE(readme.find("](" + name + ")"), std::string::npos) << name << " is not linked";
    }
    EXPECT_TRUE(fs::is_regular_file(source / "LICENSE"));
    EXPECT_NE(readme.find("](LICENSE)"), std::string::npos);
}

TEST(Docs, TheOptionsPageListsExactlyTheOptionsOfHelp) {
    const auto help = test::RunDashline({"--help"});
    ASSERT_EQ(help.status, 0) << help.out;
    const std::set<std::string> taken = LongOptions(help.out);
    ASSERT_TRUE(taken.contains("--headless")) << help.out;
    const std::string page = Read(fs::path(DASHLINE_SOURCE_DIR) / "docs/OPTIONS.md");
    const std::set<std::string> written = LongOptions(page);
    for (const std::string& option : taken)
        EXPECT_TRUE(written.contains(option)) << option << " is not in docs/OPTIONS.md";
    // The page's other words with two dashes are the prefs command's flags, cmake's and cpack's.
    const std::set<std::string> notOptions{"--int",     "--float",  "--string",
                                           "--install", "--prefix", "--preset"};
    for (const std::string& option : written)
        EXPECT_TRUE(taken.contains(option) || notOptions.contains(option))
            << option << " in docs/OPTIONS.md is no option of the program";
}

}  // namespace
}  // namespace dl
