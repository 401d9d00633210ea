#pragma once
// Where the scene data is found when no --data is given.
#include <string>

namespace dl::app {

// Beside an installed executable (<prefix>/games/dashline reads <prefix>/share/dashline/data), else
// the data of the source tree the program was built from.
[[nodiscard]] std::string DefaultDataDir();

}  // namespace dl::app
