#pragma once

namespace dl::app {

// The whole program: parses the command line, runs the game or a prefs command, returns the exit
// status (2 for bad options or data).
int Main(int argc, char** argv);

}  // namespace dl::app
