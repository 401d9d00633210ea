// make soak: a day of game time played headless by the real binary (an invulnerable runner that
// never stops), its trace read as it is written. Fails on a position or speed that is no number,
// on a frame whose move on the ground is not speed x dt, on a distance that strays from the sum
// of those, and on live objects (on average over each hour), pooled ones or memory that keep
// growing after the first hour. Prints one line of figures per hour.
//
//   dashline_soak [--hours H] [--every N] [--binary PATH]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kRunStartsAt = 9.1;  // the script's start, once the menu shows
// The first start's consent dialog holds the game clock until it is answered.
constexpr const char* kAnswerConsent = "9.08 press ConsentNo\n";
constexpr double kMoveTolerance = 1e-4;
// How far the distance run may have strayed from the sum of speed x dt, for each unit run.
constexpr double kDriftTolerance = 1e-5;
// Growth allowed after the first hour: what is alive varies with the track under the runner, and
// a pool keeps the most copies it ever needed at once (bounded by the track's layouts).
constexpr double kObjectSlack = 1.05;
constexpr double kPoolSlack = 1.5;
constexpr long kRssSlackKiB = 8 * 1024;

struct Hour {
    std::size_t mostObjects = 0;
    double objectSum = 0.0;  // over the frames of the hour, for the mean
    long frames = 0;
    std::size_t mostPooled = 0;
    long rssKiB = 0;
    double worstMove = 0.0;
    double drift = 0.0;  // the sum of (Δz − speed × dt) over the checked frames so far
    double z = 0.0;
    long checked = 0;
};

long RssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

bool Finite(const nlohmann::json& f, const char* key) {
    return f.contains(key) && f[key].is_number() && std::isfinite(f[key].get<double>());
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 24.0;
    std::string binary = DASHLINE_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--hours") {
            hours = std::strtod(argv[i + 1], nullptr);
        } else if (a == "--binary") {
            binary = argv[i + 1];
        } else {
            std::cerr << "usage: dashline_soak [--hours H] [--binary PATH]\n";
            return 2;
        }
    }
    if (!(hours > 0.0 && hours <= 48.0)) {
        std::cerr << "dashline_soak: --hours from 0 to 48\n";
        return 2;
    }

    const fs::path dir =
        fs::temp_directory_path() / ("dashline-soak-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "start.txt") << kAnswerConsent << kRunStartsAt << " start\n";
    const std::string seconds = std::to_string(kRunStartsAt + 3.0 + hours * 3600.0);
    const std::string save = (dir / "p.db").string(), input = (dir / "start.txt").string();
    std::vector<std::string> args = {
        binary,   "--headless", "--ads",   "none", "--invulnerable", "--seconds",  seconds,
        "--save", save,         "--input", input,  "--trace",        "/dev/stdout"};
    std::vector<char*> argvChild;
    for (auto& a : args) argvChild.push_back(a.data());
    argvChild.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argvChild.data(), environ) != 0) {
        std::cerr << "dashline_soak: cannot start " << binary << "\n";
        return 1;
    }
    ::close(fds[1]);
    FILE* in = ::fdopen(fds[0], "r");

    std::vector<Hour> hoursSeen;
    Hour current;
    std::vector<std::string> faults;
    double runStart = -1.0, lastZ = 0.0, lastT = 0.0, drift = 0.0;
    bool lastOnFoot = false;
    std::string summary;
    char* line = nullptr;
    std::size_t capacity = 0;
    for (ssize_t n; (n = ::getline(&line, &capacity, in)) > 0;) {
        if (line[0] != '{') {
            summary = line;
            continue;
        }
        const auto f = nlohmann::json::parse(line, line + n, nullptr, false);
        if (f.is_discarded() || f["kind"] != "frame" || !f.contains("z")) continue;
        const double t = f["t"].get<double>();
        if (runStart < 0.0) {
            if (f["state"] != "Playing") continue;
            runStart = t;
        }
        for (const char* key : {"x", "y", "z", "speed"}) {
            if (!Finite(f, key) && faults.size() < 20)
                faults.push_back("t " + std::to_string(t) + ": " + key + " is not a number");
        }
        if (f["state"] != "Playing" && faults.size() < 20)
            faults.push_back("t " + std::to_string(t) + ": the run left Playing");
        const double z = Finite(f, "z") ? f["z"].get<double>() : lastZ;
        const bool onFoot = f["grounded"] == true && f["powerups"].empty();
        if (onFoot && lastOnFoot) {
            const double gap = (z - lastZ) - f["speed"].get<double>() * (t - lastT);
            current.worstMove = std::max(current.worstMove, std::abs(gap));
            drift += gap;
            ++current.checked;
        }
        lastOnFoot = onFoot;
        lastZ = z;
        lastT = t;
        const auto objects = f["objects"].get<std::size_t>();
        current.mostObjects = std::max(current.mostObjects, objects);
        current.objectSum += static_cast<double>(objects);
        ++current.frames;
        if (f.contains("pooled"))
            current.mostPooled = std::max(current.mostPooled, f["pooled"].get<std::size_t>());
        if (t - runStart >= 3600.0 * static_cast<double>(hoursSeen.size() + 1)) {
            current.rssKiB = RssKiB(pid);
            current.z = z;
            current.drift = drift;
            hoursSeen.push_back(current);
            const Hour& h = hoursSeen.back();
            std::printf(
                "hour %2zu: objects %.0f on average, %zu at most, %zu pooled, RSS %.1f MiB, max "
                "|speed x dt - dz| %.2e over %ld frames, drift %.2e, z %.0f\n",
                hoursSeen.size(), h.objectSum / static_cast<double>(std::max(h.frames, 1L)),
                h.mostObjects, h.mostPooled, static_cast<double>(h.rssKiB) / 1024.0, h.worstMove,
                h.checked, h.drift, h.z);
            std::fflush(stdout);
            current = Hour{};
        }
    }
    std::free(line);
    std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        faults.push_back("the game ended with status " + std::to_string(status));
    if (hoursSeen.size() < static_cast<std::size_t>(hours))
        faults.push_back("the trace ended after " + std::to_string(hoursSeen.size()) + " hours");
    for (std::size_t i = 0; i < hoursSeen.size(); ++i) {
        const Hour& h = hoursSeen[i];
        if (h.worstMove > kMoveTolerance)
            faults.push_back("hour " + std::to_string(i + 1) + ": a move off by " +
                             std::to_string(h.worstMove));
        if (i == 0) continue;
        const Hour& first = hoursSeen[0];
        const auto mean = [](const Hour& x) {
            return x.objectSum / static_cast<double>(std::max(x.frames, 1L));
        };
        if (mean(h) > mean(first) * kObjectSlack)
            faults.push_back("hour " + std::to_string(i + 1) + ": " + std::to_string(mean(h)) +
                             " objects on average, the first hour had " +
                             std::to_string(mean(first)));
        if (static_cast<double>(h.mostPooled) > static_cast<double>(first.mostPooled) * kPoolSlack)
            faults.push_back("hour " + std::to_string(i + 1) + ": " + std::to_string(h.mostPooled) +
                             " pooled, the first hour had " + std::to_string(first.mostPooled));
        if (h.rssKiB > first.rssKiB + kRssSlackKiB)
            faults.push_back("hour " + std::to_string(i + 1) + ": RSS " + std::to_string(h.rssKiB) +
                             " KiB, the first hour had " + std::to_string(first.rssKiB));
    }
    if (!hoursSeen.empty()) {
        const Hour& last = hoursSeen.back();
        if (std::abs(last.drift) > kDriftTolerance * last.z)
            faults.push_back("the distance strayed by " + std::to_string(last.drift) + " over " +
                             std::to_string(last.z));
    }
    std::cout << summary;
    for (const auto& f : faults) std::cout << "dashline_soak: " << f << "\n";
    std::cout << (faults.empty() ? "dashline_soak: passed\n" : "dashline_soak: FAILED\n");
    return faults.empty() ? 0 : 1;
}
