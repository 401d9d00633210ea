// The include rules on two small trees, one that keeps them and one that breaks each of them, then
// on the game's own sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layering/include_rules.hpp"

namespace dl::test {
namespace {

// The macro has to be defined by the build as the root of the source checkout.
const std::filesystem::path kSource(DASHLINE_SOURCE_DIR);
// Built from kSource, so it must stay below it: globals in one file are initialised in the order
// they are declared.
const std::filesystem::path kFixtures = kSource / "tests/layering/fixtures";

// Gives one line per violation, so a failed check prints the whole list at once instead of only a
// count.
std::string Report(const std::vector<Violation>& found) {
    std::string out;
    for (const Violation& v : found) out += Describe(v) + "\n";
    return out;
}

TEST(IncludeRules, ATreeThatIncludesOnlyDownwardAndKeepsBackendHeadersInTheirBackendsPasses) {
    const auto found = CheckIncludes(kFixtures / "good/src", DashlineRules());
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(IncludeRules, EachWrongIncludeIsNamedWithItsFileAndLine) {
    // For a violation of a whole file, where has no line number and include is empty.
    struct Expected {
        const char* where;
        const char* include;
        const char* reason;
    };
    // The entries stand in the order CheckIncludes sorts by, file and then line, because they are
    // compared index by index. A new breach in the bad tree needs its entry at the matching place
    // here.
    const std::vector<Expected> expected{
        {"src/ads/ads_manager.cpp:1", "\"../../outside.hpp\"", "reaches outside src"},
        {"src/core/game.cpp:4", "\"runner/player_script.hpp\"",
         "core includes runner, which is above it"},
        {"src/menus/main_menu.cpp:1", "<imgui.h>",
         "Dear ImGui headers belong in platform/window/, platform/render/ and app/ only"},
        {"src/menus/main_menu.cpp:4", "\"net/client.hpp\"", "net is not in the layer order"},
        {"src/net/client.hpp", "", "net is not in the layer order"},
        {"src/platform/engine.cpp:3", "<AL/al.h>",
         "OpenAL headers belong in platform/audio/ and app/ only"},
        {"src/platform/engine.cpp:5", "\"core/game.hpp\"",
         "platform includes core, which is above it"},
        {"src/platform/render/gl_renderer.cpp:2", "<sqlite3.h>",
         "SQLite headers belong in platform/prefs_sqlite.cpp and app/ only"},
        {"src/runner/player_script.cpp:3", "\"../scenes/play_scene.hpp\"",
         "runner includes scenes, which is above it"},
        {"src/runner/player_script.cpp:4", "\"hud/ui_controller.hpp\"",
         "runner includes hud, which is above it"},
        {"src/track/block.hpp:3", "<GL/gl.h>", "OpenGL headers belong in"},
        {"src/track/block.hpp:4", "<GLFW/glfw3.h>",
         "GLFW headers belong in platform/window/ and app/ only"},
        {"src/track/block.hpp:5", "<emscripten/html5.h>",
         "Emscripten headers belong in platform/window/, platform/prefs_web.cpp and "
         "platform/services/url_opener_web.cpp only"},
    };
    const auto found = CheckIncludes(kFixtures / "bad/src", DashlineRules());
    // This has to stop the test on a mismatch, since the loop below indexes found by the size of
    // expected.
    ASSERT_EQ(found.size(), expected.size()) << Report(found);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string line = Describe(found[i]);
        // With an empty include the expected start is just the file and a colon, as Describe
        // writes it for a whole file.
        const std::string include =
            *expected[i].include ? std::string("#include ") + expected[i].include : "";
        EXPECT_TRUE(line.starts_with(std::string(expected[i].where) + ": " + include)) << line;
        // The reason is searched for anywhere in the line, so an entry may give only a part of it,
        // as the OpenGL one does.
        EXPECT_NE(line.find(expected[i].reason), std::string::npos) << line;
    }
}

// The game's own sources, every breach named.
TEST(Layering, TheGameSourcesIncludeOnlyDownwardAndBackendHeadersStayInTheirBackends) {
    // Only src is checked. The tests' own tree, with its deliberately wrong fixtures, lies outside
    // it.
    const auto found = CheckIncludes(kSource / "src", DashlineRules());
    EXPECT_TRUE(found.empty())
        << found.size() << " breaches (order: platform < core < ads < menus"
        << " < rewards < track < powerups < runner < hud < scenes < bot < app)\n"
        << Report(found);
}

}  // namespace
}  // namespace dl::test
