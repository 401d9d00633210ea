// The desktop install as a Debian package: cpack builds it from this build tree, its dependencies
// are the Debian packages of the libraries the game links (and its font), and installed into a
// scratch root it holds the game, its data, a menu entry, an icon and a manual page, and the game
// starts from there reading the data installed with it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace dl {
namespace {

namespace fs = std::filesystem;
using test::Quote;

test::RunResult Shell(const std::string& cmd) {
    test::RunResult r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

bool Have(const char* program) {
    return Shell(std::string("command -v ") + program + " >/dev/null").status == 0;
}

// The package names of a Depends field ("a (>= 1), b | c" gives a, b, c).
std::set<std::string> Names(const std::string& depends) {
    std::set<std::string> names;
    std::string word;
    bool inVersion = false;
    for (char c : depends + ",") {
        if (c == '(') inVersion = true;
        if (c == ')') inVersion = false;
        if (inVersion || c == ')') continue;
        if (c == ',' || c == '|' || c == ' ' || c == '\n') {
            if (!word.empty()) names.insert(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return names;
}

// One package for every test here: cpack is slow.
class DebPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "gzip"}) {
            if (!Have(tool)) {
                missing_ = std::string(tool) + " is not installed";
                return;
            }
        }
        dir_ = new test::ScratchDir;
        const std::string built = DASHLINE_BUILD_DIR;
        const auto pack = Shell("cpack --config " + Quote(built + "/CPackConfig.cmake") +
                                " -G DEB -B " + Quote(*dir_ / "pkg"));
        packOut_ = pack.out;
        if (pack.status != 0) return;
        for (const auto& f : fs::directory_iterator(dir_->path() / "pkg"))
            if (f.path().extension() == ".deb") deb_ = f.path().string();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!missing_.empty()) GTEST_SKIP() << missing_;
        ASSERT_FALSE(deb_.empty()) << "cpack made no package:\n" << packOut_;
    }

    static inline std::string missing_;
    static inline test::ScratchDir* dir_ = nullptr;
    static inline std::string packOut_;
    static inline std::string deb_;
};

// What Debian's own checker says of the package: no errors and no warnings.
TEST_F(DebPackage, PassesLintianWithoutErrorsOrWarnings) {
    if (!Have("lintian")) GTEST_SKIP() << "lintian is not installed (apt-get install lintian)";
    const auto lint = Shell("lintian --fail-on error,warning " + Quote(deb_));
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
    EXPECT_EQ(lint.out.find("W: "), std::string::npos) << lint.out;
}

TEST_F(DebPackage, InstallsIntoAScratchRootAndTheGameStartsThereOnItsOwnData) {
    const std::string deb = deb_;
    const test::ScratchDir dir;

    const auto depends = Shell("dpkg-deb -f " + Quote(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.out;
    const std::set<std::string> names = Names(depends.out);
    for (const char* needed :
         {"libc6", "libglfw3", "libgles2", "libopenal1", "libsqlite3-0", "fonts-dejavu-core"})
        EXPECT_TRUE(names.contains(needed)) << needed << " missing from: " << depends.out;
    // Each is a Debian package of this very machine, where the game was built and runs: one
    // installed here, or one that an installed package provides.
    const auto all = Shell("dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\\n'");
    std::set<std::string> installed;
    std::istringstream lines(all.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ii", 0) != 0) continue;
        const auto first = line.find('|'), second = line.find('|', first + 1);
        installed.insert(line.substr(first + 1, second - first - 1));
        for (const std::string& p : Names(line.substr(second + 1))) installed.insert(p);
    }
    for (const std::string& name : names)
        EXPECT_TRUE(installed.contains(name)) << name << " is no package of this machine";

    // dpkg itself installs it under a root of our own, with a package database of its own.
    const fs::path root = dir.path() / "root";
    for (const char* d : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers"})
        fs::create_directories(root / d);
    std::ofstream(root / "var/lib/dpkg/status").flush();
    auto install = Shell("dpkg --root=" + Quote(root.string()) +
                         " --admindir=" + Quote((root / "var/lib/dpkg").string()) +
                         " --force-not-root --force-depends --log=/dev/null -i " + Quote(deb));
    ASSERT_EQ(install.status, 0) << install.out;
    for (const char* file :
         {"usr/games/dashline", "usr/share/dashline/data/gameplay.json",
          "usr/share/dashline/data/track.json", "usr/share/dashline/data/menus.json",
          "usr/share/applications/dashline.desktop",
          "usr/share/icons/hicolor/scalable/apps/dashline.svg", "usr/share/man/man6/dashline.6.gz",
          "usr/share/doc/dashline/copyright", "usr/share/doc/dashline/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;

    std::ifstream entry(root / "usr/share/applications/dashline.desktop");
    const std::string desktop((std::istreambuf_iterator<char>(entry)), {});
    EXPECT_NE(desktop.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nExec=dashline\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=dashline\n"), std::string::npos) << desktop;
    if (Have("desktop-file-validate")) {
        const auto valid =
            Shell("desktop-file-validate " +
                  Quote((root / "usr/share/applications/dashline.desktop").string()));
        EXPECT_EQ(valid.status, 0) << valid.out;
    }
    const auto man =
        Shell("gzip -dc " + Quote((root / "usr/share/man/man6/dashline.6.gz").string()));
    EXPECT_NE(man.out.find(".TH DASHLINE 6"), std::string::npos) << man.out;
    // The controls it says can be changed are the ones the Controls page changes: Quit (Escape)
    // is not one of them. And every exit status the game gives is listed.
    std::vector<std::string> controls;
    std::istringstream manLines(man.out.substr(man.out.find(".SH CONTROLS")));
    for (std::string line, before; std::getline(manLines, line); before = line)
        if (before == ".TP" && line.rfind(".B ", 0) == 0) controls.push_back(line.substr(3));
    const std::size_t said = man.out.find("The keys for the first ");
    ASSERT_NE(said, std::string::npos) << man.out;
    const std::string count = man.out.substr(said + 23, man.out.find(' ', said + 23) - said - 23);
    const std::vector<std::string> words{"one", "two", "three", "four", "five", "six", "seven"};
    const auto n =
        static_cast<std::size_t>(std::find(words.begin(), words.end(), count) - words.begin() + 1);
    ASSERT_LE(n, controls.size()) << count;
    for (std::size_t i = 0; i < n; ++i) EXPECT_NE(controls[i], "Quit") << "cannot be changed";
    const std::string status = man.out.substr(man.out.find(".SH EXIT STATUS"));
    for (const char* code : {"\n0 ", "\n1 ", "\n2 "})
        EXPECT_NE(status.find(code), std::string::npos) << "exit status" << code << status;

    const std::string game = (root / "usr/games/dashline").string();
    const std::string save = (root / "home/prefs.db").string();
    auto run = Shell(Quote(game) + " --headless --seconds 1 --save " + Quote(save));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("dashline: 60 frames"), std::string::npos) << run.out;
    // It read the data installed with it: spoilt there, the game names that file.
    const fs::path gameplay = root / "usr/share/dashline/data/gameplay.json";
    std::ofstream(gameplay) << "{";
    auto spoilt = Shell(Quote(game) + " --headless --seconds 1 --save " + Quote(save));
    EXPECT_EQ(spoilt.status, 2) << spoilt.out;
    EXPECT_NE(spoilt.out.find(gameplay.string()), std::string::npos) << spoilt.out;
}

}  // namespace
}  // namespace dl
