// The game in the browser. The page has no command line; its address's query becomes the few
// options that make sense there (web/shell.js turns `?seed=5&trace` into `--seed 5 --trace`):
//   --seed N         the random source's seed (default 1, as on the desktop)
//   --trace          the trace as JSON lines on the console (tests read it)
//   --trace-every N  a frame record every Nth frame
//   --ads MODE       all, none or no-video
//   --invulnerable   the test aid
//   --daily [DATE]   the menu's Play starts the daily run of DATE (YYYY-MM-DD; today's without)
// The data and the font come with the page's preloaded files; the settings store is IndexedDB.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/run.hpp"
#include "core/daily_run.hpp"
#include "platform/prefs.hpp"

namespace {

std::atomic<bool> gNeverStop{false};

// A whole decimal number from min to max (64-bit: a long is 32 bits on the web).
bool Number(const char* text, long long min, long long max, long long& out) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (*end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    dl::app::Options o;
    o.savePath = dl::DefaultPrefsPath().string();
    o.dataDir = "/data";
    o.fontPath = "/font/DejaVuSans.ttf";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (arg == "--seed" && value && Number(value, 0, 0xffffffffLL, n)) {
            o.seed = static_cast<std::uint32_t>(n);
            ++i;
        } else if (arg == "--trace-every" && value && Number(value, 1, 1000000, n)) {
            o.traceEvery = static_cast<int>(n);
            ++i;
        } else if (arg == "--ads" && value &&
                   (std::string_view(value) == "all" || std::string_view(value) == "none" ||
                    std::string_view(value) == "no-video")) {
            o.ads = value;
            ++i;
        } else if (arg == "--daily") {
            o.daily = true;
            if (value && dl::IsDailyDate(value)) {
                o.dailyDate = value;
                ++i;
            }
        } else if (arg == "--trace") {
            // Each line reaches the console as it is flushed.
            o.tracePath = "/dev/stdout";
        } else if (arg == "--invulnerable") {
            o.invulnerable = true;
        } else {
            std::fprintf(stderr, "dashline: %s: not an option of the web build (ignored)\n",
                         argv[i]);
        }
    }
    return dl::app::RunGame(o, gNeverStop);
}
