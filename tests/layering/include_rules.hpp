#pragma once
// Which way includes may point in a source tree: each top folder is a library, src/layers.txt names
// the folders each one uses, and a folder may include only itself and those; the headers of the
// window system, GL, OpenAL, SQLite, Dear ImGui and emscripten belong to their backends alone.
// CheckIncludes reads every #include of a tree and names each one that breaks these rules, with its
// file and line, and each line of the table the tree does not bear out.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dl::test {

// What one folder uses: `headers` may be included from its headers and sources (its library links
// them PUBLIC), `sources` from its .cpp files alone (PRIVATE).
struct LayerUses {
    std::vector<std::string> headers;
    std::vector<std::string> sources;
    int line = 0;  // of the table
};

// The table of src/layers.txt: "folder: headers' uses | sources' uses", one line per folder.
struct LayerTable {
    std::vector<std::string> folders;  // in the table's order
    std::map<std::string, LayerUses> uses;
};

// Reads a table; each fault of it (a line that is not one, a folder named twice or with no line
// of its own, one using itself, a cycle) goes into `problems` as "line N: why".
[[nodiscard]] LayerTable ParseLayerTable(std::string_view text, std::vector<std::string>& problems);
[[nodiscard]] LayerTable ReadLayerTable(const std::filesystem::path& file,
                                        std::vector<std::string>& problems);

// A family of third-party headers and where they may be included.
struct HeaderFamily {
    std::string name;
    // Include paths that start with one of these belong to the family ("GLFW/", "sqlite3").
    std::vector<std::string> prefixes;
    // Paths relative to the tree: a folder ends with '/', anything else is one file.
    std::vector<std::string> allowedIn;
};

struct IncludeRules {
    LayerTable layers;
    std::vector<HeaderFamily> families;
};

// Dashline's own: the folders as `layers` has them, and each backend's headers in its own folder
// (or file) and the app.
[[nodiscard]] IncludeRules DashlineRules(LayerTable layers);

struct Violation {
    std::string file;  // from the tree's own folder on: "src/core/game.cpp"
    int line = 0;      // 0: the file as a whole
    std::string include;
    std::string reason;
};

// Every breach in the source files under `root`, sorted by file and line, then every use the table
// states that the tree does not make (a folder never included, or named for the headers where only
// sources include it), as a breach of the table's line (file "layers.txt").
[[nodiscard]] std::vector<Violation> CheckIncludes(const std::filesystem::path& root,
                                                   const IncludeRules& rules);

// "src/core/game.cpp:3: #include "runner/player.hpp": core includes runner, which its line does
// not name"
[[nodiscard]] std::string Describe(const Violation& v);

}  // namespace dl::test
