#pragma once
// Player identities: a random id, a random secret token handed to the client once, and the hash
// that is all the service keeps of the token. Tokens are 256 random bits, so a fast keyed-less
// hash (BLAKE2b) is enough: there is nothing to guess, and each request pays for one hash.
#include <string>
#include <string_view>

namespace dl::server {

[[nodiscard]] std::string NewPlayerId();
[[nodiscard]] std::string NewRunId();
[[nodiscard]] std::string NewToken();
[[nodiscard]] std::string HashToken(std::string_view token);
// Hex of the BLAKE2b-256 digest of any bytes (a run's fingerprint).
[[nodiscard]] std::string Digest(std::string_view bytes);

}  // namespace dl::server
