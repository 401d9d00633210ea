/*
 * Walks a source tree, reads its #include lines as plain text and reports those that point up the
 * layer order or use a backend's headers outside their place. CheckIncludes passes each source
 * file to one TreeChecker, which collects violations as it goes and hands them over sorted at the
 * end. An include is matched against the header families first; only one that belongs to no family
 * is reduced to a top folder, whose rank is compared with that of the including file. Nothing is
 * preprocessed, so an include under an inactive #if counts as well.
 */
#include "layering/include_rules.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string_view>
#include <tuple>

namespace dl::test {

IncludeRules DashlineRules() {
    IncludeRules rules;
    // A name's index in this list is the rank that LayerOf returns, so moving a name changes what
    // that folder may include and who may include it.
    rules.layers = {"platform", "core",   "ads", "menus",  "rewards", "track",
                    "powerups", "runner", "hud", "scenes", "bot",     "app"};
    rules.families = {
        {"GLFW", {"GLFW/"}, {"platform/window/", "app/"}},
        {"OpenGL",
         {"GL/", "GLES/", "GLES2/", "GLES3/", "EGL/", "KHR/", "OpenGL/"},
         {"platform/window/", "platform/render/", "app/"}},
        {"OpenAL", {"AL/", "OpenAL/"}, {"platform/audio/", "app/"}},
        {"SQLite", {"sqlite3"}, {"platform/prefs_sqlite.cpp", "app/"}},
        {"Dear ImGui", {"imgui"}, {"platform/window/", "platform/render/", "app/"}},
        // The browser's: the window, the frame loop and the web backends of the store and the
        // URL opener.
        {"Emscripten",
         {"emscripten"},
         {"platform/window/", "platform/prefs_web.cpp", "platform/services/url_opener_web.cpp"}},
    };
    return rules;
}

namespace {

namespace fs = std::filesystem;

// The directive itself; an include in a comment or a macro include is not one.
const std::regex& IncludeLine() {
    // Group 1 is the opening quote or bracket and group 2 the path. The pattern is anchored at the
    // line start, so a directive behind // does not match. It is static because building a regex
    // for every line would be slow.
    static const std::regex re(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    return re;
}

bool IsSource(const fs::path& path) {
    static constexpr std::array<std::string_view, 8> kExtensions{".cpp", ".hpp", ".h",   ".cc",
                                                                 ".cxx", ".hh",  ".inl", ".ipp"};
    const std::string ext = path.extension().string();
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// Gives -1 for a folder outside the order, which includes the empty name TopFolder returns for a
// file at the top.
int LayerOf(const IncludeRules& rules, const std::string& folder) {
    const auto it = std::find(rules.layers.begin(), rules.layers.end(), folder);
    return it == rules.layers.end() ? -1 : static_cast<int>(it - rules.layers.begin());
}

// The top folder of a path inside the tree; empty for a file at the top itself.
std::string TopFolder(const fs::path& relative) {
    auto it = relative.begin();
    if (it == relative.end() || std::next(it) == relative.end()) return {};
    return it->string();
}

// The first family with a matching prefix wins. The pointer leads into the rules, so it is valid
// only as long as they are.
const HeaderFamily* FamilyOf(const IncludeRules& rules, const std::string& include) {
    for (const HeaderFamily& family : rules.families) {
        for (const std::string& prefix : family.prefixes) {
            if (include.starts_with(prefix)) return &family;
        }
    }
    return nullptr;
}

bool AllowedIn(const HeaderFamily& family, const std::string& file) {
    return std::any_of(family.allowedIn.begin(), family.allowedIn.end(), [&](const std::string& a) {
        // The slash stays part of the compared prefix, so "app/" does not let in a folder called
        // "apps".
        return a.ends_with('/') ? file.starts_with(a) : file == a;
    });
}

// Joins the places as a sentence would: two give "a and b", three give "a, b and c". The layering
// tests compare this wording.
std::string AllowedList(const HeaderFamily& family) {
    std::string out;
    for (std::size_t i = 0; i < family.allowedIn.size(); ++i) {
        if (i > 0) out += i + 1 == family.allowedIn.size() ? " and " : ", ";
        out += family.allowedIn[i];
    }
    return out;
}

// Keeps a reference to the rules, so they must outlive the checker. CheckFile may run on files in
// any order; Take comes last.
class TreeChecker {
  public:
    TreeChecker(const fs::path& root, const IncludeRules& rules) : root_(root), rules_(rules) {
        shownRoot_ = root_.filename().string();
    }

    void CheckFile(const fs::path& file) {
        const fs::path relative = file.lexically_relative(root_);
        // The generic form has forward slashes on every platform, which the prefix comparisons in
        // AllowedIn rely on.
        const std::string relativeName = relative.generic_string();
        const std::string shown = shownRoot_ + "/" + relativeName;
        const std::string own = TopFolder(relative);
        const int ownLayer = LayerOf(rules_, own);
        if (ownLayer < 0) {
            Add(shown, 0, "",
                (own.empty() ? std::string("a file at the top") : own) +
                    " is not in the layer order");
        }
        std::ifstream in(file);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch m;
            if (!std::regex_search(line, m, IncludeLine())) continue;
            const bool quoted = m[1] == "\"";
            const std::string path = m[2];
            const std::string written = quoted ? "\"" + path + "\"" : "<" + path + ">";

            if (const HeaderFamily* family = FamilyOf(rules_, path)) {
                if (!AllowedIn(*family, relativeName)) {
                    Add(shown, lineNumber, written,
                        family->name + " headers belong in " + AllowedList(*family) + " only");
                }
                // A family header is judged by its family alone and never reaches the layer check,
                // whether it was allowed or not.
                continue;
            }

            std::string target;
            if (quoted && (path.starts_with("./") || path.starts_with("../"))) {
                // Resolved from the including file's folder: "../scenes/play_scene.hpp" in runner/
                // becomes scenes/play_scene.hpp, so its target is "scenes". This works on the path
                // text, so the included file need not exist.
                const fs::path resolved =
                    (file.parent_path() / path).lexically_normal().lexically_relative(root_);
                if (resolved.empty() || *resolved.begin() == "..") {
                    Add(shown, lineNumber, written, "reaches outside " + shownRoot_);
                    continue;
                }
                target = TopFolder(resolved);
            } else if (const auto slash = path.find('/'); slash != std::string::npos) {
                const std::string first = path.substr(0, slash);
                // A folder that exists in the tree counts even when it is no layer, so that it can
                // be reported below. A library path such as gtest/gtest.h is neither, and leaves
                // the target empty.
                if (LayerOf(rules_, first) >= 0 || fs::is_directory(root_ / first)) target = first;
            }
            // Anything else is a header of the including folder or of a library.
            if (target.empty() || target == own) continue;

            const int targetLayer = LayerOf(rules_, target);
            if (targetLayer < 0) {
                Add(shown, lineNumber, written, target + " is not in the layer order");
            } else if (ownLayer >= 0 && targetLayer > ownLayer) {
                Add(shown, lineNumber, written,
                    own + " includes " + target + ", which is above it");
            }
        }
    }

    std::vector<Violation> Take() {
        std::sort(found_.begin(), found_.end(), [](const Violation& a, const Violation& b) {
            return std::tie(a.file, a.line) < std::tie(b.file, b.line);
        });
        // Moves the list out, so this is meant to be called once, after the last file.
        return std::move(found_);
    }

  private:
    void Add(const std::string& file, int line, const std::string& include, std::string reason) {
        found_.push_back({file, line, include, std::move(reason)});
    }

    fs::path root_;
    const IncludeRules& rules_;
    std::string shownRoot_;
    std::vector<Violation> found_;
};

}  // namespace

std::vector<Violation> CheckIncludes(const fs::path& root, const IncludeRules& rules) {
    fs::path tree = root.lexically_normal();
    // The path "src/" has an empty filename. Its parent path is "src", which gives the checker the
    // folder name it puts in front of every reported file.
    if (tree.filename().empty()) tree = tree.parent_path();  // a trailing slash
    TreeChecker checker(tree, rules);
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (entry.is_regular_file() && IsSource(entry.path())) checker.CheckFile(entry.path());
    }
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
