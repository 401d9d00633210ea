#include "app/app.hpp"

namespace dl::app {

int Main(int, char**) { return 0; }

}  // namespace dl::app
