// The layer table and the include rules: tables that hold each fault, two small trees (one that
// keeps the rules and one that breaks each of them), then the game's own sources against the table
// the build reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layering/include_rules.hpp"

namespace dl::test {
namespace {

// The build has to define DASHLINE_SOURCE_DIR; both the fixtures and the game's sources are found
// from it.
const std::filesystem::path kSource(DASHLINE_SOURCE_DIR);
const std::filesystem::path kFixtures = kSource / "tests/layering/fixtures";

std::string Report(const std::vector<Violation>& found) {
    std::string out;
    for (const Violation& v : found) out += Describe(v) + "\n";
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Pairs a fixture tree's own folder table with the game's header families. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value; a faulty fixture table
// fails the test, which then goes on.
IncludeRules FixtureRules(const std::string& tree) {
    std::vector<std::string> problems;
    LayerTable table = ReadLayerTable(kFixtures / tree / "layers.txt", problems);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    return DashlineRules(std::move(table));
}

TEST(LayerTable, ReadsEachFoldersUsesForItsHeadersAndForItsSourcesAlone) {
    std::vector<std::string> problems;
    const LayerTable table = ParseLayerTable(
        "# a comment\n"
        "platform:\n"
        "\n"
        "core: platform\n"
        "  # an indented comment\n"
        "ads: platform | core\n"
        "track:  core   platform |\n",
        problems);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    EXPECT_EQ(table.folders, (std::vector<std::string>{"platform", "core", "ads", "track"}));
    const LayerUses& ads = table.uses.at("ads");
    EXPECT_EQ(ads.headers, std::vector<std::string>{"platform"});
    EXPECT_EQ(ads.sources, std::vector<std::string>{"core"});
    EXPECT_EQ(ads.line, 6);
    // Runs of blanks between names leave no empty entries, and a bar with nothing after it means
    // no uses for the sources alone.
    EXPECT_EQ(table.uses.at("track").headers, (std::vector<std::string>{"core", "platform"}));
    EXPECT_TRUE(table.uses.at("track").sources.empty());
    EXPECT_TRUE(table.uses.at("platform").headers.empty());
}

TEST(LayerTable, EachFaultOfATableIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each text holds one fault and no more, since the whole problem list is compared. A new case
    // with a second fault, such as a use without a line, would need both messages.
    const std::vector<Case> cases{
        {"core platform\nplatform:\n", "line 1: \"core platform\" is not \"folder: uses | uses\""},
        {"platform:\ncore: platform\ncore:\n", "line 3: core has a line already"},
        {"core: core\n", "line 1: core uses itself"},
        {"platform:\ncore: platform net\n", "line 2: core uses net, which has no line"},
        {"platform:\ncore: platform | platform\n",
         "line 2: platform is on both sides of the line of core"},
        // A cycle is named once, from the first of its folders, whichever side its links are on.
        {"platform: | track\ncore: platform\ntrack: core\n",
         "line 1: a cycle: platform > track > core > platform"},
    };
    for (const Case& c : cases) {
        // The parser appends to the list it is given, so each case starts with a new one.
        std::vector<std::string> problems;
        (void)ParseLayerTable(c.text, problems);
        EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.text;
    }
}

TEST(IncludeRules, ATreeThatIncludesOnlyWhatItsLinesNameAndKeepsBackendHeadersInPlacePasses) {
    // The root is the src folder itself, not the fixture's: folder names are taken from its first
    // level, and its name opens the reported paths.
    const auto found = CheckIncludes(kFixtures / "good/src", FixtureRules("good"));
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(IncludeRules, EachWrongIncludeAndEachUnusedLineOfTheTableIsNamedWithItsFileAndLine) {
    struct Expected {
        const char* where;
        const char* include;
        const char* reason;
    };
    // The rows stand in the order the checker sorts by: the path as text, then the line as a
    // number. "layers.txt" therefore leads and ads_manager.cpp precedes ads_manager.hpp. A new row
    // belongs at its sorted place, as the lists are compared position by position.
    const std::vector<Expected> expected{
        {"layers.txt:2", "",
         "the line of core names platform for its headers, but only its sources include it"},
        {"layers.txt:6", "", "the line of runner names track, which runner does not include"},
        {"layers.txt:7", "", "scenes has no folder in src"},
        {"src/ads/ads_manager.cpp:1", "\"../../outside.hpp\"", "reaches outside src"},
        {"src/ads/ads_manager.hpp:2", "\"core/game.hpp\"",
         "a header of ads includes core, which the table lets only the sources of ads include"},
        {"src/core/game.cpp:4", "\"runner/player_script.hpp\"",
         "core includes runner, which the line of core does not name"},
        {"src/menus/main_menu.cpp:1", "<imgui.h>",
         "Dear ImGui headers belong in platform/window/, platform/render/ and app/ only"},
        {"src/menus/main_menu.cpp:4", "\"net/client.hpp\"", "net has no line in the layer table"},
        {"src/net/client.hpp", "", "net has no line in the layer table"},
        {"src/platform/engine.cpp:3", "<AL/al.h>",
         "OpenAL headers belong in platform/audio/ and app/ only"},
        {"src/platform/engine.cpp:5", "\"core/game.hpp\"",
         "platform includes core, which the line of platform does not name"},
        {"src/platform/render/gl_renderer.cpp:2", "<sqlite3.h>",
         "SQLite headers belong in platform/prefs_sqlite.cpp, app/ and server/ only"},
        {"src/runner/player_script.cpp:3", "\"../scenes/play_scene.hpp\"",
         "runner includes scenes, which the line of runner does not name"},
        {"src/runner/player_script.cpp:4", "\"hud/ui_controller.hpp\"",
         "runner includes hud, which the line of runner does not name"},
        {"src/track/block.hpp:3", "<GL/gl.h>", "OpenGL headers belong in"},
        {"src/track/block.hpp:4", "<GLFW/glfw3.h>",
         "GLFW headers belong in platform/window/ and app/ only"},
        {"src/track/block.hpp:5", "<emscripten/html5.h>",
         "Emscripten headers belong in platform/window/, platform/prefs_web.cpp, "
         "platform/services/url_opener_web.cpp, platform/services/http_client_web.cpp and "
         "platform/services/download_web.cpp only"},
    };
    // The rules are a temporary that lives until this statement ends, long enough for the checker
    // that refers to them; the violations hold their own strings.
    const auto found = CheckIncludes(kFixtures / "bad/src", FixtureRules("bad"));
    // Stops here on a different count, as the loop below indexes both lists with the same number.
    ASSERT_EQ(found.size(), expected.size()) << Report(found);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string line = Describe(found[i]);
        // Rows without an include are faults of a table line or of a whole file, whose text has no
        // "#include" part: "layers.txt:7: scenes has no folder in src".
        const std::string include =
            *expected[i].include ? std::string("#include ") + expected[i].include + ": " : "";
        // Place and include are pinned at the very start of the text, so a breach reported at a
        // wrong line fails even if its reason fits.
        EXPECT_TRUE(line.starts_with(std::string(expected[i].where) + ": " + include)) << line;
        // The reason may stand anywhere in the text, which lets a row give just the beginning of a
        // long one, as the OpenGL row does.
        EXPECT_NE(line.find(expected[i].reason), std::string::npos) << line;
    }
}

// The game's own sources against the very table the build links and lays out its include roots
// by (src/CMakeLists.txt passes its path): every breach, and every line the sources do not bear
// out, named.
TEST(Layering, TheGameSourcesIncludeWhatTheBuildsTableGivesThemAndNoMore) {
    std::vector<std::string> problems;
    LayerTable table = ReadLayerTable(DASHLINE_LAYERS_FILE, problems);
    // A faulty table ends the test here; checking the sources against it would add breaches that
    // merely follow from its faults.
    ASSERT_TRUE(problems.empty()) << DASHLINE_LAYERS_FILE << ":\n" << Lines(problems);
    // The table is moved into the rules and not used again; the later messages name its file
    // instead.
    const auto found = CheckIncludes(kSource / "src", DashlineRules(std::move(table)));
    EXPECT_TRUE(found.empty()) << found.size() << " breaches of " << DASHLINE_LAYERS_FILE << "\n"
                               << Report(found);
}

}  // namespace
}  // namespace dl::test
