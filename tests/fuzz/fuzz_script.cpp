// Fuzzes the --input script parser: the input is a script's text. A script may be refused
// (ScriptError, whose line must be one short printable line); anything else is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto events = dl::app::ParseScript(text, "fuzz.txt");
        double last = 0.0;
        for (const auto& e : events) {
            // What was taken is in order and has a finite time.
            if (!(e.t >= last) || e.t > 1e308) std::abort();
            last = e.t;
        }
    } catch (const dl::app::ScriptError& e) {
        const std::string line = e.what();
        if (line.size() > 400) std::abort();
        for (const char c : line) {
            if (c < 0x20 || c >= 0x7f) std::abort();
        }
    }
    return 0;
}
