#pragma once
// What the service needs of the game: read a submitted run's header, replay the run, and name the
// day's track. The real one replays with the game's headless simulation (game_verifier.cpp); tests
// of the service's own logic hand in a scripted one.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "server/limits.hpp"

namespace dl::server {

// What a run file says of itself, before anything is replayed.
struct RunClaim {
    std::string day;  // YYYY-MM-DD, the UTC date of the track
    std::string gameVersion;
    std::string dataId;
    std::uint64_t seed = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t coins = 0;
    // The fingerprint of the recorded input (not the header), so that the same run under another
    // name or token is known again.
    std::string inputDigest;
    double seconds = 0.0;  // how long the session ran, as the file says
};

struct Verdict {
    bool accepted = false;
    std::string reason;  // why not, when refused
    std::int64_t score = 0;
    std::int64_t coins = 0;
    // No verdict: the replay was stopped from outside (the service is being stopped, the machine
    // ran out of processes) and says nothing of the run. The job is left to its lease, to be tried
    // again, instead of refusing an honest run for good.
    bool again = false;
};

struct DailyTrack {
    std::string day;
    std::uint64_t seed = 0;
    std::string dataId;
    std::string gameVersion;
};

class Verifier {
  public:
    virtual ~Verifier() = default;
    // The claim, or why the bytes are not a run this service can replay (damaged, foreign).
    [[nodiscard]] virtual std::variant<RunClaim, std::string> ReadClaim(std::string_view body) = 0;
    // Replays the run within the limits and compares the result with its claim.
    [[nodiscard]] virtual Verdict Verify(std::string_view body, const Limits& limits) = 0;
    [[nodiscard]] virtual DailyTrack Track(const std::string& day) = 0;
};

}  // namespace dl::server
