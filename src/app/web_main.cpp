// The game in the browser. The page has no command line; its address's query becomes the few
// options that make sense there (see app/web_options.hpp). The data and the font come with the
// page's preloaded files; the settings store is IndexedDB.
#include <emscripten.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "app/web_options.hpp"
#include "platform/prefs.hpp"

namespace {

std::atomic<bool> gNeverStop{false};

}  // namespace

int main(int argc, char** argv) {
    dl::app::Options o;
    o.savePath = dl::DefaultPrefsPath().string();
    o.dataDir = "/data";
    o.fontPath = "/font/DejaVuSans.ttf";
    o.inPage = true;
    // A touch screen with no mouse: a phone or a tablet.
    // clang-format off
    o.touchScreen = EM_ASM_INT({
        return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches &&
            !matchMedia('(any-pointer: fine)').matches;
    }) != 0;
    // clang-format on
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& line : dl::app::ApplyWebArgs(args, o))
        std::fprintf(stderr, "dashline: %s\n", line.c_str());
    return dl::app::RunGame(o, gNeverStop);
}
