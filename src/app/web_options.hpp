#pragma once
// The browser build's options: the page's address query, handed over by web/shell.js as one
// argument per query field, `--name=value` (or `--name` for a field with no `=`):
//   seed=N         the random source's seed (default 1, as on the desktop)
//   trace          the trace as JSON lines on the console (tests read it)
//   trace-every=N  a frame record every Nth frame
//   ads=MODE       all, none or no-video
//   invulnerable   the test aid
//   daily[=DATE]   the menu's Play starts the daily run of DATE (YYYY-MM-DD; today's when bare)
//   run=BASE64URL  a shared .dlrun to watch (web/shell.js passes the address's `#run=` fragment)
// A switch (trace, invulnerable) is on when bare or 1/true/yes/on, off when 0/false/no/off.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.hpp"

namespace dl::app {

// A shared run in an address is kept short: a five-minute attempt takes about 4 KB.
inline constexpr std::size_t kMaxSharedRunBytes = 16u << 10;

// The bytes of base64url text (padding optional); nullopt for anything else, nothing, or more than
// kMaxSharedRunBytes.
[[nodiscard]] std::optional<std::string> FromBase64Url(std::string_view text);

// Sets the options `args` name in `o`; returns one line for each field it ignored, naming the
// field and saying what is wrong with it.
[[nodiscard]] std::vector<std::string> ApplyWebArgs(const std::vector<std::string>& args,
                                                    Options& o);

}  // namespace dl::app
