#include "app/web_options.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dl::app {

namespace {

// A whole decimal number from min to max, or nothing.
std::optional<long long> Number(std::string_view text, long long min, long long max) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || text.front() == '-' || ec != std::errc{} || stop != end || v < min ||
        v > max)
        return std::nullopt;
    return v;
}

// A switch's value: a bare field is on.
std::optional<bool> Switch(std::optional<std::string_view> value) {
    if (!value || value->empty()) return true;
    for (std::string_view on : {"1", "true", "yes", "on"})
        if (*value == on) return true;
    for (std::string_view off : {"0", "false", "no", "off"})
        if (*value == off) return false;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> ApplyWebArgs(const std::vector<std::string>& args, Options& o) {
    std::vector<std::string> ignored;
    for (const std::string& arg : args) {
        std::string_view text = arg;
        if (text.substr(0, 2) == "--") text.remove_prefix(2);
        std::string_view name = text;
        std::optional<std::string_view> value;
        if (const auto eq = text.find('='); eq != std::string_view::npos) {
            name = text.substr(0, eq);
            value = text.substr(eq + 1);
        }
        const std::string field =
            "?" + std::string(name) + (value ? "=" + std::string(*value) : std::string());
        const auto bad = [&](std::string_view why) {
            ignored.push_back(field + ": " + std::string(why) + " (ignored)");
        };
        if (name == "seed" || name == "trace-every") {
            const bool seed = name == "seed";
            const auto n =
                value ? Number(*value, seed ? 0 : 1, seed ? 0xffffffffLL : 1000000) : std::nullopt;
            if (!n) {
                bad(seed ? "seed wants a whole number from 0 to 4294967295"
                         : "trace-every wants a whole number from 1 to 1000000");
            } else if (seed) {
                o.seed = static_cast<std::uint32_t>(*n);
            } else {
                o.traceEvery = static_cast<int>(*n);
            }
        } else if (name == "ads") {
            if (value && (*value == "all" || *value == "none" || *value == "no-video")) {
                o.ads = std::string(*value);
            } else {
                bad("ads wants all, none or no-video");
            }
        } else if (name == "trace" || name == "invulnerable") {
            const auto on = Switch(value);
            if (!on) {
                bad(std::string(name) + " wants nothing, 1, true, yes, on, 0, false, no or off");
            } else if (name == "invulnerable") {
                o.invulnerable = *on;
            } else {
                // Each line reaches the console as it is flushed.
                o.tracePath = *on ? "/dev/stdout" : "";
            }
        } else {
            bad("not an option of the web build");
        }
    }
    return ignored;
}

}  // namespace dl::app
