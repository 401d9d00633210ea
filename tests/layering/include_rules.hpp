#pragma once
// Which way includes may point in a source tree: each top folder is a layer and may include only
// itself and the layers below it, and the headers of the window system, GL, OpenAL, SQLite, Dear
// ImGui and emscripten belong to their backends alone. CheckIncludes reads every #include of a tree
// and names each one that breaks these rules, with its file and line.
#include <filesystem>
#include <string>
#include <vector>

namespace dl::test {

// A family of third-party headers and where they may be included.
struct HeaderFamily {
    std::string name;
    // Include paths that start with one of these belong to the family ("GLFW/", "sqlite3").
    std::vector<std::string> prefixes;
    // Paths relative to the tree: a folder ends with '/', anything else is one file.
    std::vector<std::string> allowedIn;
};

struct IncludeRules {
    std::vector<std::string> layers;  // the top folders, lowest first
    std::vector<HeaderFamily> families;
};

// Dashline's own: platform < core < ads < menus < rewards < track < powerups < runner < hud <
// scenes < bot < app, and each backend's headers in its own folder (or file) and the app.
[[nodiscard]] IncludeRules DashlineRules();

struct Violation {
    std::string file;  // from the tree's own folder on: "src/core/game.cpp"
    int line = 0;      // 0: the file as a whole
    std::string include;
    std::string reason;
};

// Every breach in the .cpp/.hpp/.h files under `root`, sorted by file and line.
[[nodiscard]] std::vector<Violation> CheckIncludes(const std::filesystem::path& root,
                                                   const IncludeRules& rules);

// "src/core/game.cpp:3: #include "runner/player.hpp": core includes runner, which is above it"
[[nodiscard]] std::string Describe(const Violation& v);

}  // namespace dl::test
