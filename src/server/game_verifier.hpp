#pragma once
// The real verifier: reads .dlrun files with the game's own reader and replays them with the
// game's headless simulation, on a store in memory.
#include <memory>
#include <string>

#include "server/verifier.hpp"

namespace dl::server {

// `dataDir` is the scene data the service replays with (its identity is the one accepted).
[[nodiscard]] std::unique_ptr<Verifier> MakeGameVerifier(const std::string& dataDir);

}  // namespace dl::server
