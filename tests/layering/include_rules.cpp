/*
 * Checks that the includes of a source tree follow a table of folders and the rules for
 * third-party headers. ParseLayerTable turns the table's text into folders and their uses and
 * collects its faults; DashlineRules adds the header families. CheckIncludes then walks the tree
 * with one TreeChecker, which judges each source file's includes and records which folders they
 * reach. Once the walk is over, those records are held against the table to find uses that nothing
 * makes. Faults of the table go to the caller's problem list, breaches of the tree come back as
 * violations.
 */
#include "layering/include_rules.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

namespace dl::test {

IncludeRules DashlineRules(LayerTable layers) {
    IncludeRules rules;
    rules.layers = std::move(layers);
    // The slash in "GL/" keeps "GLFW/glfw3.h" out of the OpenGL family, while "imgui" without one
    // takes in any header whose name begins so.
    rules.families = {
        {"GLFW", {"GLFW/"}, {"platform/window/", "app/"}},
        {"OpenGL",
         {"GL/", "GLES/", "GLES2/", "GLES3/", "EGL/", "KHR/", "OpenGL/"},
         {"platform/window/", "platform/render/", "app/"}},
        {"OpenAL", {"AL/", "OpenAL/"}, {"platform/audio/", "app/"}},
        {"SQLite", {"sqlite3"}, {"platform/prefs_sqlite.cpp", "app/", "server/"}},
        // The leaderboard's HTTP, database and token libraries: the engine layer's HTTP client on
        // the desktop, and the service.
        {"cpp-httplib", {"httplib"}, {"platform/services/http_client_native.cpp", "server/"}},
        {"libpqxx", {"pqxx/"}, {"server/"}},
        {"libsodium", {"sodium"}, {"server/"}},
        {"Dear ImGui", {"imgui"}, {"platform/window/", "platform/render/", "app/"}},
        // The browser's: the window, the frame loop and the web backends of the store, the
        // URL opener, the HTTP client and downloads.
        {"Emscripten",
         {"emscripten"},
         {"platform/window/", "platform/prefs_web.cpp", "platform/services/url_opener_web.cpp",
          "platform/services/http_client_web.cpp", "platform/services/download_web.cpp"}},
    };
    return rules;
}

namespace {

// Splits at any run of whitespace; blank text gives an empty list, which is how a folder without
// uses comes out.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

bool Names(const std::vector<std::string>& list, const std::string& folder) {
    return std::find(list.begin(), list.end(), folder) != list.end();
}

// The first cycle through `start`, as "start > a > start", or empty when there is none.
std::string CycleThrough(const LayerTable& table, const std::string& start) {
    // For each folder reached, the one it was first reached from. The search goes breadth first,
    // so the cycle it reports is a shortest one through `start`.
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue{start};
    // Goes by index because the queue grows inside the loop, and a push may move its elements.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto it = table.uses.find(queue[i]);
        if (it == table.uses.end()) continue;
        for (const auto* side : {&it->second.headers, &it->second.sources}) {
            for (const std::string& next : *side) {
                if (next == queue[i]) continue;  // a folder using itself is a fault of its own
                if (next == start) {
                    std::string path = start;
                    // Walks back from the folder that closes the cycle, putting each name right
                    // after `start` so that the text reads forwards. For platform > track > core
                    // it inserts core first, then track in front of it.
                    for (std::string at = queue[i]; at != start; at = cameFrom[at])
                        path.insert(start.size(), " > " + at);
                    return path + " > " + start;
                }
                // The insertion succeeds the first time a folder is met, so none is queued twice
                // and the search ends even where other cycles exist.
                if (cameFrom.emplace(next, queue[i]).second) queue.push_back(next);
            }
        }
    }
    return {};
}

}  // namespace

LayerTable ParseLayerTable(std::string_view text, std::vector<std::string>& problems) {
    // The same form src/CMakeLists.txt reads.
    static const std::regex kLine(R"(^([a-z_]+):([^|]*)(\|(.*))?$)");
    LayerTable table;
    std::istringstream in{std::string(text)};
    int number = 0;
    const auto problem = [&problems](int line, const std::string& why) {
        problems.push_back("line " + std::to_string(line) + ": " + why);
    };
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so that a reported number is the line's place in the
        // file.
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::smatch m;
        // Group 1 is the folder, 2 the uses before the bar, 4 those after it. Without a bar group
        // 4 is unmatched and reads as empty, so the folder has no uses for its sources alone. The
        // name must start the line: an indented entry is a fault.
        if (!std::regex_match(line, m, kLine)) {
            problem(number, "\"" + line + "\" is not \"folder: uses | uses\"");
            continue;
        }
        const std::string folder = m[1];
        // The first line of a folder stands; a repeated one is reported and dropped.
        if (table.uses.contains(folder)) {
            problem(number, folder + " has a line already");
            continue;
        }
        table.folders.push_back(folder);
        table.uses[folder] = {Words(m[2]), Words(m[4]), number};
    }
    // A second pass, after the whole table is read, so that a line may name a folder listed
    // further down.
    for (const std::string& folder : table.folders) {
        const LayerUses& uses = table.uses[folder];
        for (const auto* side : {&uses.headers, &uses.sources}) {
            for (const std::string& used : *side) {
                if (used == folder) {
                    problem(uses.line, folder + " uses itself");
                } else if (!table.uses.contains(used)) {
                    // The unknown name stays in the uses; the cycle search passes over it, as it
                    // finds no line to follow.
                    problem(uses.line, folder + " uses " + used + ", which has no line");
                } else if (side == &uses.headers && Names(uses.sources, used)) {
                    // Looked for from the headers' side alone, otherwise the same name would be
                    // reported twice.
                    problem(uses.line, used + " is on both sides of the line of " + folder);
                }
            }
        }
    }
    // Each cycle once, at the first of its folders in the table.
    std::vector<std::string> inCycle;
    for (const std::string& folder : table.folders) {
        if (Names(inCycle, folder)) continue;
        const std::string cycle = CycleThrough(table, folder);
        if (cycle.empty()) continue;
        problem(table.uses[folder].line, "a cycle: " + cycle);
        // The split also yields the ">" marks, which match no folder, as names are made of
        // lowercase letters and underscores.
        for (const std::string& member : Words(cycle)) inCycle.push_back(member);
    }
    return table;
}

LayerTable ReadLayerTable(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file);
    // An unreadable file gives an empty table and one problem, so a caller has to look at
    // `problems` before relying on the result.
    if (!in) {
        problems.push_back(file.string() + " cannot be read");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLayerTable(text.str(), problems);
}

namespace {

namespace fs = std::filesystem;

// The directive itself; an include in a comment or a macro include is not one.
const std::regex& IncludeLine() {
    // Group 1 is the opening mark, which tells a quoted include from an angled one, and group 2
    // the path. It is static so that the expression is built once, not for each line read.
    static const std::regex re(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    return re;
}

bool IsSource(const fs::path& path) {
    static constexpr std::array<std::string_view, 8> kExtensions{".cpp", ".hpp", ".h",   ".cc",
                                                                 ".cxx", ".hh",  ".inl", ".ipp"};
    const std::string ext = path.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// Whatever is not a .cpp, .cc or .cxx counts as a header, so .inl and .ipp files are held to the
// stricter side of the table.
bool IsHeader(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext != ".cpp" && ext != ".cc" && ext != ".cxx";
}

// The top folder of a path inside the tree; empty for a file at the top itself.
std::string TopFolder(const fs::path& relative) {
    auto it = relative.begin();
    // "core/game.cpp" gives "core"; "main.cpp" has a single part and gives nothing.
    if (it == relative.end() || std::next(it) == relative.end()) return {};
    return it->string();
}

// The first family with a fitting prefix wins. The pointer leads into `rules`, so it holds as long
// as they do.
const HeaderFamily* FamilyOf(const IncludeRules& rules, const std::string& include) {
    for (const HeaderFamily& family : rules.families) {
        for (const std::string& prefix : family.prefixes) {
            if (include.starts_with(prefix)) return &family;
        }
    }
    return nullptr;
}

// "platform/window/" admits what lies below that folder; "platform/prefs_web.cpp" has to match the
// whole path.
bool AllowedIn(const HeaderFamily& family, const std::string& file) {
    return std::any_of(family.allowedIn.begin(), family.allowedIn.end(), [&](const std::string& a) {
        return a.ends_with('/') ? file.starts_with(a) : file == a;
    });
}

std::string AllowedList(const HeaderFamily& family) {
    std::string out;
    for (std::size_t i = 0; i < family.allowedIn.size(); ++i) {
        // The last of several entries is joined with "and", earlier ones with a comma: "a, b and
        // c", "a and b", or "a" by itself.
        if (i > 0) out += i + 1 == family.allowedIn.size() ? " and " : ", ";
        out += family.allowedIn[i];
    }
    return out;
}

// Takes the files one at a time, then the table, then hands over what it found. CheckTable reads
// the sets that CheckFile fills, so run before the last file it would report uses that a later
// file makes.
class TreeChecker {
  public:
    TreeChecker(const fs::path& root, const IncludeRules& rules) : root_(root), rules_(rules) {
        shownRoot_ = root_.filename().string();
    }

    void CheckFile(const fs::path& file) {
        const fs::path relative = file.lexically_relative(root_);
        const std::string relativeName = relative.generic_string();
        const std::string shown = shownRoot_ + "/" + relativeName;
        const std::string own = TopFolder(relative);
        const auto ownLine = rules_.layers.uses.find(own);
        // Null for a folder without a line. That is reported once for the file; its includes are
        // still checked for families, for leaving the tree and for targets without a line, but not
        // against uses it does not have.
        const LayerUses* ownUses = ownLine == rules_.layers.uses.end() ? nullptr : &ownLine->second;
        if (!ownUses) {
            Add(shown, 0, "",
                (own.empty() ? std::string("a file at the top") : own) +
                    " has no line in the layer table");
        }
        const bool header = IsHeader(file);
        std::ifstream in(file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch m;
            if (!std::regex_search(line, m, IncludeLine())) continue;
            const bool quoted = m[1] == "\"";
            const std::string path = m[2];
            const std::string written = quoted ? "\"" + path + "\"" : "<" + path + ">";

            // Families come before folders, so a third-party path is judged by its family alone,
            // even where the tree has a folder of the same name.
            if (const HeaderFamily* family = FamilyOf(rules_, path)) {
                if (!AllowedIn(*family, relativeName)) {
                    Add(shown, lineNumber, written,
                        family->name + " headers belong in " + AllowedList(*family) + " only");
                }
                continue;
            }

            std::string target;
            // Resolved from the including file's folder by its text, without asking whether the
            // target exists: "../scenes/play_scene.hpp" in runner/ leads to scenes.
            if (quoted && (path.starts_with("./") || path.starts_with("../"))) {
                const fs::path resolved =
                    (file.parent_path() / path).lexically_normal().lexically_relative(root_);
                // From ads/, "../../outside.hpp" comes out as "../outside.hpp" relative to the
                // root, and the leading ".." gives it away.
                if (resolved.empty() || *resolved.begin() == "..") {
                    Add(shown, lineNumber, written, "reaches outside " + shownRoot_);
                    continue;
                }
                target = TopFolder(resolved);
            } else if (const auto slash = path.find('/'); slash != std::string::npos) {
                // The first part counts as a folder of the tree if the table has it or if it
                // exists on disk. The second test catches a folder left out of the table; a
                // library path such as <sys/types.h> normally passes neither.
                const std::string first = path.substr(0, slash);
                if (rules_.layers.uses.contains(first) || fs::is_directory(root_ / first))
                    target = first;
            }
            // Anything else is a header of the including folder or of a library.
            if (target.empty() || target == own) continue;

            if (!rules_.layers.uses.contains(target)) {
                Add(shown, lineNumber, written, target + " has no line in the layer table");
            } else if (ownUses && Names(ownUses->headers, target)) {
                (header ? fromHeaders_ : fromSources_)[own].insert(target);
            } else if (ownUses && Names(ownUses->sources, target)) {
                // Recorded even when a header makes the include, so the table's line is not
                // reported as unused on top of the breach.
                fromSources_[own].insert(target);
                if (header) {
                    Add(shown, lineNumber, written,
                        "a header of " + own + " includes " + target +
                            ", which the table lets only the sources of " + own + " include");
                }
            } else if (ownUses) {
                Add(shown, lineNumber, written,
                    own + " includes " + target + ", which the line of " + own + " does not name");
            }
        }
    }

    // The uses the table states that no include makes, as faults of the table's lines.
    void CheckTable() {
        for (const std::string& folder : rules_.layers.folders) {
            const LayerUses& uses = rules_.layers.uses.at(folder);
            const auto add = [&](const std::string& why) { Add(kTable, uses.line, "", why); };
            // One fault for the missing folder replaces one for each of its uses.
            if (!fs::is_directory(root_ / folder)) {
                add(folder + " has no folder in " + shownRoot_);
                continue;
            }
            for (const std::string& used : uses.headers) {
                if (fromHeaders_[folder].contains(used)) continue;
                // The two reasons call for different repairs: a use that only sources make belongs
                // after the bar, one that nothing makes goes from the line.
                add(fromSources_[folder].contains(used)
                        ? "the line of " + folder + " names " + used +
                              " for its headers, but only its sources include it"
                        : "the line of " + folder + " names " + used + ", which " + folder +
                              " does not include");
            }
            for (const std::string& used : uses.sources) {
                if (!fromSources_[folder].contains(used))
                    add("the line of " + folder + " names " + used + ", which " + folder +
                        " does not include");
            }
        }
    }

    std::vector<Violation> Take() {
        // Table faults are sorted in with the others, so "layers.txt" comes ahead of "src/...".
        // Faults of the same file and line have no fixed order between them.
        std::sort(found_.begin(), found_.end(), [](const Violation& a, const Violation& b) {
            return std::tie(a.file, a.line) < std::tie(b.file, b.line);
        });
        // Empties the checker, so this is the last call on it.
        return std::move(found_);
    }

  private:
    void Add(const std::string& file, int line, const std::string& include, std::string reason) {
        found_.push_back({file, line, include, std::move(reason)});
    }

    static constexpr const char* kTable = "layers.txt";

    fs::path root_;
    // Held by reference: the rules must outlive the checker.
    const IncludeRules& rules_;
    std::string shownRoot_;
    std::vector<Violation> found_;
    // Per folder, the folders its headers include, and those its sources include.
    std::map<std::string, std::set<std::string>> fromHeaders_;
    std::map<std::string, std::set<std::string>> fromSources_;
};

}  // namespace

std::vector<Violation> CheckIncludes(const fs::path& root, const IncludeRules& rules) {
    fs::path tree = root.lexically_normal();
    // With the slash left on, the root's shown name would be empty and faults would read
    // "/core/game.cpp".
    if (tree.filename().empty()) tree = tree.parent_path();  // a trailing slash
    TreeChecker checker(tree, rules);
    // The walk visits files in no promised order; the sort in Take is what makes the result
    // repeatable.
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (entry.is_regular_file() && IsSource(entry.path())) checker.CheckFile(entry.path());
    }
    checker.CheckTable();
    return checker.Take();
}

std::string Describe(const Violation& v) {
    std::string out = v.file;
    if (v.line > 0) out += ":" + std::to_string(v.line);
    out += ": ";
    if (!v.include.empty()) out += "#include " + v.include + ": ";
    return out + v.reason;
}

}  // namespace dl::test
