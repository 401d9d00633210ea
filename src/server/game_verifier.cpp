#include "server/game_verifier.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/daily.hpp"
#include "app/dlrun.hpp"
#include "app/run.hpp"
#include "app/script.hpp"
#include "core/daily_run.hpp"
// The replay's result holds the runner's path.
#include "hud/ghost_runner.hpp"
#include "server/tokens.hpp"

extern char** environ;

namespace dl::server {

namespace {

// A run's recording unpacks to this at most here: a twenty-minute run's is a few hundred KB, and a
// file that claims more is refused before anything is unpacked.
constexpr std::size_t kServiceRecordingBytes = 4u << 20;

// What decides a replay, so that the same run sent again (under any name or token, with a comment
// added or its numbers written otherwise) is known: the session's settings and its input as the
// game reads it, each event's time exact.
std::string InputDigest(const app::DailyAttempt& a) {
    std::string canonical = a.date + '\n' + a.clock + '\n' + a.ads + '\n' +
                            std::to_string(a.launchSeed) + '\n' + (a.fromMenuPlay ? "1" : "0") +
                            '\n';
    for (const app::ScriptEvent& e : app::ParseScript(a.recording, "recording")) {
        char time[32];
        std::snprintf(time, sizeof time, "%.17g", e.t);
        canonical += time;
        canonical += ' ';
        canonical += e.action;
        for (const std::string& arg : e.args) canonical += ' ' + arg;
        canonical += '\n';
    }
    return Digest(canonical);
}

class GameVerifier final : public Verifier {
  public:
    GameVerifier(std::string dataDir, std::string executable)
        : dataDir_(std::move(dataDir)),
          executable_(std::move(executable)),
          identity_(app::DataIdentity(dataDir_)) {}

    std::variant<RunClaim, std::string> ReadClaim(std::string_view body) override {
        auto read = app::DecodeDlrun(body, {DASHLINE_VERSION, identity_, kServiceRecordingBytes});
        if (auto* why = std::get_if<std::string>(&read)) return *why;
        const auto& a = std::get<app::DailyAttempt>(read);
        RunClaim claim;
        claim.day = a.date;
        claim.gameVersion = a.gameVersion;
        claim.dataId = a.dataIdentity;
        claim.seed = a.seed;
        claim.name = a.playerName;
        claim.score = a.score;
        claim.inputDigest = InputDigest(a);
        claim.seconds = a.endedAt;
        return claim;
    }

    Verdict Verify(std::string_view body, const Limits& limits) override {
        auto claim = ReadClaim(body);
        if (auto* why = std::get_if<std::string>(&claim)) return {false, *why, 0, 0};
        const RunClaim& c = std::get<RunClaim>(claim);
        if (c.seconds > limits.verifyGameSeconds) {
            return {false,
                    "the run lasts longer than the " +
                        std::to_string(static_cast<long>(limits.verifyGameSeconds)) +
                        " s this service replays",
                    0, 0};
        }
        std::string out;
        std::string why;
        bool again = false;
        if (!RunChild(body, limits.verifyWallSeconds, out, why, again)) {
            return {false, why, 0, 0, again};
        }
        // The answer is the replay's last line (the game may have said its own before it).
        while (!out.empty() && out.back() == '\n') out.pop_back();
        const auto result = nlohmann::json::parse(out.substr(out.rfind('\n') + 1), nullptr, false);
        if (result.is_discarded() || !result.is_object())
            return {false, "the replay said nothing readable", 0, 0};
        if (result.contains("error"))
            return {false, "the replay failed: " + result.value("error", ""), 0, 0};
        const std::int64_t score = result.value("score", std::int64_t{-1});
        const std::int64_t coins = result.value("coins", std::int64_t{0});
        if (!result.value("played", false)) return {false, "the run could not be replayed", 0, 0};
        if (score != c.score) {
            return {false,
                    "the replay scores " + std::to_string(score) + ", not the claimed " +
                        std::to_string(c.score),
                    score, coins};
        }
        return {true, "", score, coins};
    }

    DailyTrack Track(const std::string& day) override {
        return {day, DailySeed(day, identity_), identity_, DASHLINE_VERSION};
    }

  private:
    // Runs `replay` on `body`; its standard output in `out`. False (and why) when it could not be
    // started, ran past `seconds` (killed), or died; `again` when that was no fault of the run's
    // (it could not be started, or was stopped from outside).
    bool RunChild(std::string_view body, double seconds, std::string& out, std::string& why,
                  bool& again) {
        int in[2], back[2];
        if (pipe2(in, O_CLOEXEC) != 0) return again = true, why = "cannot start a replay", false;
        if (pipe2(back, O_CLOEXEC) != 0) {
            close(in[0]), close(in[1]);
            return again = true, why = "cannot start a replay", false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, back[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string cpu = std::to_string(static_cast<long>(std::ceil(seconds)) + 1);
        std::vector<std::string> args{executable_, "replay",        "--data",
                                      dataDir_,    "--cpu-seconds", cpu};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A group of its own: a Ctrl-C at the service's terminal stops the service, which lets its
        // replays finish, rather than reaching the replays themselves.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, executable_.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(back[1]);
        if (spawned != 0) {
            close(in[1]);
            close(back[0]);
            return again = true, why = "cannot start a replay", false;
        }
        // The body is small (the service's limit): it fits the pipe, or the child reads it as we
        // go.
        std::size_t sent = 0;
        fcntl(in[1], F_SETFL, O_NONBLOCK);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool timedOut = false;
        char buffer[4096];
        bool reading = true;
        while (reading) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                break;
            }
            pollfd fds[2] = {{back[0], POLLIN, 0}, {sent < body.size() ? in[1] : -1, POLLOUT, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
            if (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) {
                const ssize_t n = write(in[1], body.data() + sent, body.size() - sent);
                if (n > 0) sent += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN) sent = body.size();
                if (sent == body.size()) close(in[1]), in[1] = -1;
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = read(back[0], buffer, sizeof buffer);
                if (n > 0 && out.size() < 65536) out.append(buffer, static_cast<std::size_t>(n));
                if (n == 0) reading = false;
            }
        }
        if (in[1] >= 0) close(in[1]);
        close(back[0]);
        if (timedOut) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (timedOut)
            return why = "the replay did not finish within " + std::to_string(seconds) + " s",
                   false;
        if (WIFSIGNALED(status)) {
            // A crash (SIGSEGV, SIGABRT) or the CPU limit (SIGXCPU) is the run's doing; these
            // come from outside: a stop of the whole service (systemd signals every process of
            // the unit), a terminal, an operator or the kernel short of memory.
            const int signal = WTERMSIG(status);
            again = signal == SIGTERM || signal == SIGINT || signal == SIGHUP ||
                    signal == SIGQUIT || signal == SIGKILL;
            why = "the replay was stopped (signal " + std::to_string(signal) + ")";
            return false;
        }
        return true;
    }

    std::string dataDir_;
    std::string executable_;
    std::string identity_;
};

}  // namespace

std::unique_ptr<Verifier> MakeGameVerifier(const std::string& dataDir,
                                           const std::string& executable) {
    return std::make_unique<GameVerifier>(dataDir, executable);
}

int ReplayFromStdin(const std::string& dataDir) {
    const std::string body((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    nlohmann::json answer;
    try {
        const std::string identity = app::DataIdentity(dataDir);
        auto read = app::DecodeDlrun(body, {DASHLINE_VERSION, identity, kServiceRecordingBytes});
        if (auto* why = std::get_if<std::string>(&read)) {
            answer["error"] = *why;
        } else {
            app::Options options;
            options.headless = true;
            options.dataDir = dataDir;
            const app::ReplayResult r =
                app::ReplayAttempt(options, std::get<app::DailyAttempt>(read));
            answer = {{"played", r.played}, {"score", r.score}, {"coins", r.coins}};
        }
    } catch (const std::exception& failure) {
        answer["error"] = failure.what();
    }
    std::printf("%s\n",
                answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return answer.contains("error") ? 1 : 0;
}

}  // namespace dl::server
