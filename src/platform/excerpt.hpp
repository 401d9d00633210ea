#pragma once
// Quoting outside input in an error line: a short, printable excerpt, so that a damaged file or a
// hostile script can neither flood the terminal nor send it control bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace dl {

// `text` with every byte outside printable ASCII written as \xNN (a backslash as \\), cut after
// about `max` characters with "..." and the full size in bytes.
[[nodiscard]] std::string Excerpt(std::string_view text, std::size_t max = 40);

}  // namespace dl
