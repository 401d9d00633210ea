/*
 * Stands in for a real replay in service tests. FakeRun writes the text body, ReadClaim turns it
 * into a RunClaim, and Verify compares the claimed score with the one the body says its replay
 * gives. Both readers share the parsing in Fields and At. Track derives its seed just as FakeRun
 * does, so a run made for a day carries that day's seed.
 */
#pragma once
// A verifier whose "runs" are a few lines of key=value: what the run claims, and what its replay
// would give (`plays`). The service's rules are tested on it; the game's own replay has its tests
// in game_verifier_test.cpp.
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "server/tokens.hpp"
#include "server/verifier.hpp"

namespace dl::server::testing {

// std::hash is only sure to repeat within one execution of the program, so a test must not
// hard-code the resulting seed.
inline std::string FakeRun(const std::string& day, long score, long plays, const std::string& input,
                           const std::string& version = "1.0", const std::string& data = "d1") {
    return "fake-run\nday=" + day + "\nversion=" + version + "\ndata=" + data +
           "\nseed=" + std::to_string(std::hash<std::string>{}(day) % 100000) +
           "\nscore=" + std::to_string(score) + "\nplays=" + std::to_string(plays) +
           "\ninput=" + input + "\n";
}

class FakeVerifier final : public Verifier {
  public:
    int verified = 0;
    // Called in the middle of each replay (a test moves its clock or starts another worker).
    std::function<void()> whileReplaying;

    std::variant<RunClaim, std::string> ReadClaim(std::string_view body) override {
        const auto fields = Fields(body);
        if (!fields) return std::string("not a run file");
        RunClaim claim;
        claim.day = At(*fields, "day");
        claim.gameVersion = At(*fields, "version");
        claim.dataId = At(*fields, "data");
        // The "0" fallback matters when the key is missing, since std::stoull throws on an empty
        // string.
        claim.seed = std::stoull(At(*fields, "seed", "0"));
        claim.score = std::stol(At(*fields, "score", "0"));
        // Only the input value is digested, so runs with different scores but the same input get
        // equal digests.
        claim.inputDigest = Digest(At(*fields, "input"));
        return claim;
    }

    // Expects a body that ReadClaim accepts, as the parsed fields are dereferenced directly. A
    // claim of 10 with plays=5 gives "the replay scores 5, not 10".
    Verdict Verify(std::string_view body, const Limits&) override {
        ++verified;
        if (whileReplaying) whileReplaying();
        const auto fields = Fields(body);
        const long claimed = std::stol(At(*fields, "score", "0"));
        const long plays = std::stol(At(*fields, "plays", "0"));
        if (claimed != plays) {
            return {
                false,
                "the replay scores " + std::to_string(plays) + ", not " + std::to_string(claimed),
                plays, 0};
        }
        return {true, "", plays, 0};
    }

    DailyTrack Track(const std::string& day) override {
        return {day, std::hash<std::string>{}(day) % 100000, "d1", "1.0"};
    }

  private:
    using Map = std::map<std::string, std::string>;
    static std::optional<Map> Fields(std::string_view body) {
        std::istringstream in{std::string(body)};
        std::string line;
        if (!std::getline(in, line) || line != "fake-run") return std::nullopt;
        Map fields;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) return std::nullopt;
            // Splits at the first '=', so a value may contain more of them; a repeated key keeps
            // its last value.
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return fields;
    }
    static std::string At(const Map& fields, const std::string& key,
                          const std::string& fallback = "") {
        const auto it = fields.find(key);
        return it == fields.end() ? fallback : it->second;
    }
};

}  // namespace dl::server::testing
