// How long the autoplay bot's runs last: plays one run for each of a number of seeds with the real
// binary, headless, and prints the distribution of the run lengths in game time. A run goes from
// the press of play to the crash that ends it (revives with a gem continue it); a run still on when
// the cap is reached counts as lasting at least the cap. The lengths are read from each session's
// trace, not from the bot's own account.
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

// The defaults play seeds 1 to 20, at most eight at a time, each for up to 900 game seconds.
struct Options {
    std::string binary = DASHLINE_BINARY;
    int seeds = 20;
    int firstSeed = 1;
    double cap = 900.0;  // game seconds
    int jobs = 8;
    double skill = 1.0;
};

// What Play found for one seed. When ok is false only the seed and error mean anything; otherwise
// both times are clipped to the cap.
struct Result {
    int seed = 0;
    double length = 0.0;
    double firstCrash = 0.0;  // game seconds from the start to the first crash (or the length)
    bool capped = false;
    int crashes = 0;
    int revives = 0;
    bool ok = false;
    std::string error;
};

// Wraps a string in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the game to its end in a child process, then replays the state changes in its trace. With
// Start to Playing at 10, GameOver at 70, Playing at 75, GameOver at 130 and then Start, the
// result is two crashes, one revive, a first crash at 60 and a length of 120.
Result Play(const Options& o, int seed, const std::filesystem::path& dir) {
    Result r;
    r.seed = seed;
    const auto trace = dir / "trace.jsonl";
    // The splash, the loading screen and the countdown come before the run: allow for them.
    const double seconds = o.cap + 30.0;
    const std::string cmd = Quote(o.binary) + " --headless --autoplay --autoplay-runs 1" +
                            " --autoplay-skill " + std::to_string(o.skill) + " --seed " +
                            std::to_string(seed) + " --seconds " + std::to_string(seconds) +
                            " --save " + Quote((dir / "prefs.db").string()) + " --trace " +
                            Quote(trace.string()) + " --trace-every 1000000000 >/dev/null 2>&1";
    // Blocks until the game exits, so each worker thread has one game running at a time.
    const int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = "dashline exited with status " + std::to_string(WEXITSTATUS(status));
        return r;
    }
    std::ifstream in(trace);
    double start = -1.0, end = 0.0, last = 0.0;
    bool playing = false;
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions turns a malformed line into a discarded value, which is
        // skipped instead of ending the measurement.
        const auto rec = nlohmann::json::parse(line, nullptr, false);
        if (rec.is_discarded() || !rec.contains("t")) continue;
        // Taken from every timed record, not just state changes, because a run that is still on is
        // measured up to the last one.
        last = rec["t"].get<double>();
        if (rec.value("name", "") != "state") continue;
        const std::string from = rec.value("from", ""), to = rec.value("to", "");
        if (to == "Playing" && from == "Start" && start < 0) start = last;
        if (start < 0) continue;
        if (to == "GameOver") {
            // The increment yields the old count, so only the first crash sets the time; later
            // ones just move the end.
            if (r.crashes++ == 0) r.firstCrash = last - start;
            end = last;
        }
        if (to == "Playing" && from == "GameOver") ++r.revives;
        if (to == "Start") break;  // home: the run is over
        // A state other than Playing or GameOver leaves the flag as it was, so a run interrupted
        // by one still counts as on.
        playing = to == "Playing" || (playing && to != "GameOver");
    }
    if (start < 0) {
        r.error = "no run started";
        return r;
    }
    r.length = (playing ? last : end) - start;
    // Judged before the length is clipped: with a cap of 900, a crash at 905 is capped and its
    // length becomes 900.
    r.capped = playing || r.length >= o.cap;
    r.length = std::min(r.length, o.cap);
    // Without a crash the run's length stands in, so in the second distribution such a run counts
    // as lasting at least that long.
    r.firstCrash = r.crashes > 0 ? std::min(r.firstCrash, o.cap) : r.length;
    r.ok = true;
    return r;
}

// Interpolates between neighbours in an ascending, non-empty list. For 20 values and q 0.25 the
// position is 4.75, giving a quarter of element 4 plus three quarters of element 5; q 1 lands on
// the last element, which has no neighbour.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto i = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(i);
    return i + 1 < sorted.size() ? sorted[i] * (1.0 - f) + sorted[i + 1] * f : sorted[i];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--binary")
            o.binary = v;
        else if (a == "--seeds")
            o.seeds = std::stoi(v);
        else if (a == "--first-seed")
            o.firstSeed = std::stoi(v);
        else if (a == "--cap")
            o.cap = std::stod(v);
        else if (a == "--jobs")
            o.jobs = std::max(1, std::stoi(v));
        else if (a == "--skill")
            o.skill = std::stod(v);
        else {
            std::cerr << "usage: autoplay_runs [--seeds N] [--first-seed S] [--cap GAME_SECONDS] "
                         "[--jobs J] [--skill P] [--binary PATH]\n";
            return 2;
        }
    }
    // The process id keeps two invocations running at once out of each other's files.
    const auto root = std::filesystem::temp_directory_path() /
                      ("dashline-autoplay-" + std::to_string(::getpid()));
    // Sized before the threads start: each worker writes only the slot of the index it drew, so
    // results need no lock and stay in seed order.
    std::vector<Result> results(static_cast<std::size_t>(o.seeds));
    std::atomic<int> next{0};
    std::mutex print;
    auto worker = [&] {
        // The atomic counter hands out each index once, and a worker that finishes early simply
        // draws the next.
        for (int i = next++; i < o.seeds; i = next++) {
            const int seed = o.firstSeed + i;
            // A directory of its own gives each seed a separate store and trace.
            const auto dir = root / std::to_string(seed);
            std::filesystem::create_directories(dir);
            results[static_cast<std::size_t>(i)] = Play(o, seed, dir);
            std::filesystem::remove_all(dir);
            // Held for the printing only, so the games themselves still run in parallel.
            const std::lock_guard<std::mutex> lock(print);
            const Result& r = results[static_cast<std::size_t>(i)];
            if (r.ok)
                std::printf(
                    "seed %3d: %7.1f s%s, %d crashes, %d revives, first crash %s\n", seed, r.length,
                    r.capped ? " (the cap: still running)" : "", r.crashes, r.revives,
                    r.crashes ? (std::to_string(static_cast<int>(r.firstCrash)) + " s").c_str()
                              : "none");
            else
                std::printf("seed %3d: %s\n", seed, r.error.c_str());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < std::min(o.jobs, o.seeds); ++j) pool.emplace_back(worker);
    // The results may be read only after every worker has finished.
    for (auto& t : pool) t.join();
    std::filesystem::remove_all(root);

    std::vector<double> lengths, untilCrash;
    int capped = 0;
    for (const Result& r : results) {
        if (!r.ok) continue;
        lengths.push_back(r.length);
        untilCrash.push_back(r.firstCrash);
        capped += r.capped;
    }
    if (lengths.empty()) {
        std::printf("no run was measured\n");
        return 1;
    }
    // Sorted independently, so the same index in the two lists need not be the same run.
    std::sort(lengths.begin(), lengths.end());
    std::sort(untilCrash.begin(), untilCrash.end());
    std::printf(
        "\nautoplay, skill %.2f: %zu runs, game seconds: min %.1f, quartile %.1f, median %.1f, "
        "quartile %.1f, max %.1f; %d of them still running at the cap of %.0f s\n",
        o.skill, lengths.size(), lengths.front(), Quantile(lengths, 0.25), Quantile(lengths, 0.5),
        Quantile(lengths, 0.75), lengths.back(), capped, o.cap);
    std::printf(
        "until the first crash (a gem revive continues a run; this counts without): min %.1f, "
        "quartile %.1f, median %.1f, quartile %.1f, max %.1f\n",
        untilCrash.front(), Quantile(untilCrash, 0.25), Quantile(untilCrash, 0.5),
        Quantile(untilCrash, 0.75), untilCrash.back());
    return 0;
}
