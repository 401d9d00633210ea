#pragma once
// Runs the real dashline binary for end-to-end checks, in a scratch directory of its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace dl::test {

struct RunResult {
    int status = -1;
    std::string out;  // stdout and stderr together
};

class ScratchDir {
  public:
    ScratchDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("dashline-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
        return (path_ / name).string();
    }

  private:
    std::filesystem::path path_;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Only scenario executables are told where the binary is, so that a unit test that starts the
// program does not compile: it belongs with the scenarios (see tests/CMakeLists.txt).
#ifdef DASHLINE_BINARY
// Runs `prefix` and dashline with `args` (each quoted), capturing its output and exit status.
inline RunResult RunDashlineAfter(const std::string& prefix, const std::vector<std::string>& args) {
    std::string cmd = prefix + Quote(DASHLINE_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

inline RunResult RunDashline(const std::vector<std::string>& args) {
    return RunDashlineAfter("", args);
}

// Starts dashline with `args`, its output thrown away, and returns at once: the process id, or -1.
// For tests that kill the program at a moment of their choosing.
inline pid_t SpawnDashline(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::string binary = DASHLINE_BINARY;
    std::vector<char*> argv{binary.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return rc == 0 ? pid : -1;
}

// The settings store's entries as `prefs dump` prints them: key to value.
inline std::map<std::string, std::string> DumpStore(const std::string& db) {
    std::map<std::string, std::string> out;
    std::istringstream lines(RunDashline({"--save", db, "prefs", "dump"}).out);
    for (std::string line; std::getline(lines, line);) {
        const auto a = line.find('\t'), b = line.rfind('\t');
        if (a != std::string::npos && b != a) out[line.substr(0, a)] = line.substr(b + 1);
    }
    return out;
}

// True when a virtual X server can be had for the window tests.
inline bool XvfbAvailable() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") ==
           0;
}

// Runs dashline in a real window under a virtual X server (a screen larger than the window), with
// no sound device on purpose; leak reports from the GL driver under the sanitizers are not ours.
// Its frames take the time that really passes between them, as a player's do: the one smoke test
// that the window keeps up with the clock.
inline RunResult RunDashlineInRealTimeWindow(const std::vector<std::string>& args) {
    return RunDashlineAfter(
        "env ALSOFT_DRIVERS=none ASAN_OPTIONS=detect_leaks=0 WAYLAND_DISPLAY= xvfb-run -a -s "
        "'-screen 0 640x1100x24' ",
        args);
}

// The headless frame step, as --frame-step takes it (the same double as 1.0 / 60.0).
inline constexpr const char* kHeadlessFrameStep = "0.016666666666666666";

// The same, on a driven clock: each frame advances the headless step (or the --frame-step in
// `args`) however long it takes to draw, so the run and its pictures are the same on a loaded
// machine as on an idle one, and it goes as fast as the frames draw.
inline RunResult RunDashlineInWindow(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--frame-step") == args.end())
        args.insert(args.begin(), {"--frame-step", kHeadlessFrameStep});
    return RunDashlineInRealTimeWindow(args);
}
#endif

// The --clock a recording's header gives for its replay ("" when it gives none).
inline std::string ReplayClock(const std::string& recording) {
    const auto at = recording.find(" --clock ");
    return at == std::string::npos ? "" : recording.substr(at + 9, 19);
}

inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> records;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

// What happened in the game, as the trace's records of it: the blocks laid, the pickups, the
// contacts and the state changes (what a replay must give again, whatever drew it).
inline std::vector<std::string> GameEvents(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : ReadTrace(path)) {
        if (r["kind"] != "event") continue;
        const std::string name = r["name"];
        if (name == "block" || name == "pickup" || name == "contact" || name == "state")
            out.push_back(r.dump());
    }
    return out;
}

inline std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace,
                                          const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& r : trace) {
        if (r["kind"] == "event" && r["name"] == name) out.push_back(r);
    }
    return out;
}

}  // namespace dl::test
