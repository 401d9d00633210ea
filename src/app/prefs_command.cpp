#include "app/prefs_command.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

#include "core/game.hpp"
#include "core/stored_keys.hpp"
#include "platform/excerpt.hpp"
#include "platform/log.hpp"
#include "platform/number_text.hpp"
#include "platform/prefs.hpp"

namespace dl {

namespace {

constexpr std::string_view kUsage =
    "usage: dashline prefs dump | get KEY | set [--int|--float|--string] KEY VALUE | reset";

enum class ValueType { Auto, Int, Float, String };

// from_chars takes no leading '+', which people do type in front of a number.
[[nodiscard]] std::string_view WithoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

[[nodiscard]] std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = WithoutPlus(text);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

[[nodiscard]] std::optional<float> ParseFloatText(std::string_view text) {
    text = WithoutPlus(text);
    return dl::ParseFloat(text);
}

// The shortest text that reads back as the same float, with a ".0" on whole numbers so that
// `set KEY $(get KEY)` keeps the key a float.
[[nodiscard]] std::string FormatFloat(float value) {
    std::string s = ShortestText(value);
    if (std::isfinite(value) && s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
    return s;
}

[[nodiscard]] std::string Escape(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                s += "\\\\";
                break;
            case '\t':
                s += "\\t";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\r':
                s += "\\r";
                break;
            default:
                s += c;
        }
    }
    return s;
}

[[nodiscard]] std::string_view TypeName(const PrefValue& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

[[nodiscard]] std::string FormatValue(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>)
                return FormatFloat(v);
            else
                return v;
        },
        value);
}

int Usage(std::ostream& err, std::string_view problem) {
    err << "dashline prefs: " << problem << '\n' << kUsage << '\n';
    return 2;
}

// What `set` was asked to store, checked before the store is touched.
struct SetRequest {
    std::string key;
    PrefValue value;
};

// Fills `request` from the arguments after "set", or returns the problem with them.
[[nodiscard]] std::optional<std::string> ParseSet(const std::vector<std::string>& args,
                                                  SetRequest& request) {
    ValueType type = ValueType::Auto;
    std::size_t i = 1;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& flag = args[i];
        if (flag == "--") {
            ++i;
            break;
        }
        ValueType given = ValueType::Auto;
        if (flag == "--int")
            given = ValueType::Int;
        else if (flag == "--float")
            given = ValueType::Float;
        else if (flag == "--string")
            given = ValueType::String;
        else
            return "set: unknown flag \"" + flag + "\"";
        if (type != ValueType::Auto) return "set: give only one of --int, --float and --string";
        type = given;
    }
    const std::size_t rest = args.size() - i;
    if (rest < 2) return "set needs a KEY and a VALUE";
    if (rest > 2) return "set takes one KEY and one VALUE; quote a value with spaces";

    request.key = args[i];
    const std::string& text = args[i + 1];
    // A key of the game's keeps the game's type: without a flag the value is read as that type,
    // and a flag asking for another is refused, so that "Coins" never becomes a float.
    if (const auto row = FindStoredKey(request.key)) {
        static constexpr std::array<ValueType, 3> kOf{ValueType::Int, ValueType::Float,
                                                      ValueType::String};
        static constexpr std::array<const char*, 3> kNames{"an int", "a float", "a string"};
        const auto kept = static_cast<std::size_t>(row->type);
        const std::string holds =
            "set: \"" + Excerpt(request.key) + "\" holds " + kNames[kept] + " in the game";
        if (type != ValueType::Auto && type != kOf[kept]) return holds + "; give that or no flag";
        type = kOf[kept];
        // A float key takes any float, with or without the flag; an int key only a whole number.
        if (type == ValueType::Int && !ParseInt(text))
            return holds + ", and \"" + Excerpt(text) + "\" is not a 32-bit integer";
        if (type == ValueType::Float && !ParseFloat(text))
            return holds + ", and \"" + Excerpt(text) + "\" is not a float";
    }
    switch (type) {
        case ValueType::Auto:
            if (const auto n = ParseInt(text)) {
                request.value = *n;
            } else if (const auto f = ParseFloatText(text); f && std::isfinite(*f)) {
                // "nan" and "inf" stay strings unless --float says otherwise.
                request.value = *f;
            } else {
                request.value = text;
            }
            break;
        case ValueType::Int:
            if (const auto n = ParseInt(text))
                request.value = *n;
            else
                return "set --int: \"" + Excerpt(text) + "\" is not a 32-bit integer";
            break;
        case ValueType::Float:
            if (const auto f = ParseFloatText(text))
                request.value = *f;
            else
                return "set --float: \"" + Excerpt(text) + "\" is not a float";
            break;
        case ValueType::String:
            request.value = text;
            break;
    }
    return std::nullopt;
}

int CannotWrite(std::ostream& err, const std::filesystem::path& savePath) {
    err << "dashline prefs: the settings store " << savePath.string()
        << " cannot be written; nothing was changed\n";
    return 1;
}

// The store's own line about a failed write speaks of the game's session; the command says what
// it means here instead, once.
template <class Writes>
void QuietWrite(Log& log, const Writes& writes) {
    const bool printing = log.printing();
    log.SetPrinting(false);
    writes();
    log.SetPrinting(printing);
}

// 0 when the change reached the disk; otherwise one line with the reason, and 1. A commit that
// failed left the file as it was.
int WriteStatus(const Prefs& prefs, std::ostream& err, const std::filesystem::path& savePath) {
    const std::string why = prefs.WriteFailure();
    if (why.empty()) return 0;
    err << "dashline prefs: the settings store " << savePath.string() << " could not be written ("
        << why << "); nothing was changed\n";
    return 1;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& savePath,
                    Log& log, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no command given");
    const std::string& command = args[0];

    if (command == "dump" || command == "reset") {
        if (args.size() != 1) return Usage(err, command + " takes no arguments");
        auto prefs = OpenPrefs(savePath, log, CheckStoredEntry);
        if (command == "dump") {
            for (const auto& entry : prefs->Dump()) {
                out << Escape(entry.key) << '\t' << TypeName(entry.value) << '\t'
                    << (entry.value.index() == 2 ? Escape(std::get<std::string>(entry.value))
                                                 : FormatValue(entry.value))
                    << '\n';
            }
            return 0;
        }
        if (!prefs->IsPersistent()) return CannotWrite(err, savePath);
        // The holder's values as a new launch has them, whatever this process did before.
        Game::ResetForLaunch();
        QuietWrite(log, [&] { Game::Reset(*prefs); });
        return WriteStatus(*prefs, err, savePath);
    }

    if (command == "get") {
        if (args.size() != 2) return Usage(err, "get takes exactly one KEY");
        const auto prefs = OpenPrefs(savePath, log, CheckStoredEntry);
        for (const auto& entry : prefs->Dump()) {
            if (entry.key == args[1]) {
                out << FormatValue(entry.value) << '\n';
                return 0;
            }
        }
        err << "dashline prefs: no key \"" << args[1] << "\" in " << savePath.string() << '\n';
        return 1;
    }

    if (command == "set") {
        SetRequest request;
        if (const auto problem = ParseSet(args, request)) return Usage(err, *problem);
        auto prefs = OpenPrefs(savePath, log, CheckStoredEntry);
        if (!prefs->IsPersistent()) return CannotWrite(err, savePath);
        QuietWrite(log, [&] {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int32_t>)
                        prefs->SetInt(request.key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        prefs->SetFloat(request.key, v);
                    else
                        prefs->SetString(request.key, v);
                },
                request.value);
        });
        return WriteStatus(*prefs, err, savePath);
    }

    return Usage(err, "unknown command \"" + command + "\"");
}

}  // namespace dl
