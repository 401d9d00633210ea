/*
 * Turns the fields of the page's address into game options. ApplyWebArgs splits each argument into
 * a name and an optional value, checks the value with the helpers here and writes the result into
 * the options. A field that is unknown or fails its check leaves the options untouched and adds a
 * message for the caller to show. Arguments are applied in order, so the last valid one of a
 * repeated field wins.
 */
#include "app/web_options.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/daily_run.hpp"

namespace dl::app {

namespace {

// A whole decimal number from min to max, or nothing.
std::optional<long long> Number(std::string_view text, long long min, long long max) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    // The parser stops at the first character that is no digit, so `12x` is caught by comparing
    // `stop` with the end, and a number too large by `ec`. The test for a minus sign is needed for
    // `-0`, which would otherwise pass as 0.
    if (text.empty() || text.front() == '-' || ec != std::errc{} || stop != end || v < min ||
        v > max)
        return std::nullopt;
    return v;
}

// A switch's value: a bare field is on.
std::optional<bool> Switch(std::optional<std::string_view> value) {
    if (!value || value->empty()) return true;
    // Words must match exactly, capitals included, so `TRUE` gives nothing and the caller reports
    // it.
    for (std::string_view on : {"1", "true", "yes", "on"})
        if (*value == on) return true;
    for (std::string_view off : {"0", "false", "no", "off"})
        if (*value == off) return false;
    return std::nullopt;
}

}  // namespace

// Gathers six bits per character and emits a byte whenever eight are waiting. `TWE` brings 18
// bits, which give the two bytes `Ma` and leave two bits over. Text that is too long, holds a
// foreign character or yields no byte gives nothing.
std::optional<std::string> FromBase64Url(std::string_view text) {
    // The longest text that the limit allows, rounded up: 4 bytes would need (16 + 2) / 3 = 6
    // characters. Checking first bounds the work and the memory used.
    if (text.size() > (kMaxSharedRunBytes * 4 + 2) / 3) return std::nullopt;
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        if (c >= '0' && c <= '9') v = c - '0' + 52;
        if (c == '-') v = 62;
        if (c == '_') v = 63;
        if (c == '=') break;  // padding, if any, ends it
        if (v < 0) return std::nullopt;
        // The bits are never cleared. Old ones shift out at the top, and `count` tells how many of
        // the low ones are still waiting, at most 12 here.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    // Two or three characters after the last full group of four leave 4 or 2 spare bits. Six means
    // a single character was left, which cannot make a byte.
    if (out.empty() || count >= 6) return std::nullopt;
    return out;
}

// Returns one message for each argument refused, in their order, and an empty list when all were
// taken.
std::vector<std::string> ApplyWebArgs(const std::vector<std::string>& args, Options& o) {
    std::vector<std::string> ignored;
    for (const std::string& arg : args) {
        std::string_view text = arg;
        // The dashes are optional, so `--seed=5` and `seed=5` mean the same.
        if (text.substr(0, 2) == "--") text.remove_prefix(2);
        std::string_view name = text;
        std::optional<std::string_view> value;
        // Only the first `=` splits, so a value may hold more of them, as padded base64 does. A
        // field without one has no value, which differs from an empty value. Both parts are views
        // into the argument, so whatever the options keep is copied out.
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
            // A bare `seed` or `trace-every` is refused like a bad number. The ranges also make
            // the narrowing casts below exact.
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
        } else if (name == "run") {
            // A shared run from the address's fragment (#run=…, base64url): watched, not played.
            auto bytes = value ? FromBase64Url(*value) : std::nullopt;
            // A missing value and every decoding failure end up here with the same message.
            if (!bytes) {
                bad("run wants a .dlrun in base64url of at most " +
                    std::to_string(kMaxSharedRunBytes) + " bytes");
            } else {
                o.watchBytes = std::move(*bytes);
            }
        } else if (name == "daily") {
            // The menu's Play starts the daily run: of that date, or today's when bare.
            if (value && !IsDailyDate(*value)) {
                bad("daily wants nothing or a date YYYY-MM-DD");
            } else {
                // Both fields are set together, so a bare `daily` after a dated one drops the
                // earlier date.
                o.daily = true;
                o.dailyDate = value ? std::string(*value) : std::string();
            }
        } else if (name == "server") {
            // The leaderboard of the page's own origin; no other address, so a link cannot send
            // the player's runs elsewhere.
            if (value && !value->empty()) {
                bad("server takes no value: the page's own origin is the leaderboard");
            } else {
                o.server = std::string();
            }
        } else {
            bad("not an option of the web build");
        }
    }
    return ignored;
}

}  // namespace dl::app
