#pragma once
// The real verifier: reads .dlrun files with the game's own reader and replays them with the game's
// headless simulation, on a store in memory. Each replay runs in a process of its own (this
// executable's `replay` command): the game keeps one engine per process, a hostile run cannot take
// the service down with it, and a replay that runs past its time is killed.
#include <memory>
#include <string>

#include "server/verifier.hpp"

namespace dl::server {

// `dataDir` is the scene data the service replays with (its identity is the one accepted);
// `executable` is this program, whose `replay` command `Verify` starts.
[[nodiscard]] std::unique_ptr<Verifier> MakeGameVerifier(const std::string& dataDir,
                                                         const std::string& executable);

// The `replay` command: a .dlrun on standard input, one line of JSON on standard output
// ({"played", "score", "coins"} or {"error"}). Returns the exit status.
int ReplayFromStdin(const std::string& dataDir);

}  // namespace dl::server
