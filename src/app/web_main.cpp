// The game in the browser. The page has no command line; its address's query becomes the few
// options that make sense there (see app/web_options.hpp). The data and the font come with the
// page's preloaded files; the settings store is IndexedDB.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "app/web_options.hpp"
#include "platform/prefs.hpp"
#include "platform/window/game_window.hpp"

namespace {

std::atomic<bool> gNeverStop{false};

}  // namespace

int main(int argc, char** argv) {
    dl::app::Options o;
    o.savePath = dl::DefaultPrefsPath().string();
    o.dataDir = "/data";
    o.fontPath = "/font/DejaVuSans.ttf";
    o.inPage = true;
    o.touchScreen = dl::PageOnTouchScreenOnly();
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& line : dl::app::ApplyWebArgs(args, o))
        std::fprintf(stderr, "dashline: %s\n", line.c_str());
    return dl::app::RunGame(o, gNeverStop);
}
