#include "app/script.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine.hpp"
#include "platform/excerpt.hpp"
#include "platform/number_text.hpp"

namespace dl::app {

namespace {

constexpr float kSwipeLength = 120.0f;
const glm::vec2 kCentre{Input::kScreenWidth / 2, Input::kScreenHeight / 2};

// Screen positions further off the screen than this are refused as typing errors.
constexpr double kMaxPixels = 100000.0;

// A finite number; from_chars would also take "nan" and "inf".
bool ParseNumber(const std::string& s, double& out) {
    const auto value = ParseDouble(s);
    if (value) out = *value;
    return value.has_value() && std::isfinite(out);
}

// A word of the script as an error line quotes it.
std::string Quoted(const std::string& word) { return "\"" + Excerpt(word) + "\""; }

std::optional<glm::vec2> SwipeOffset(const std::string& dir) {
    if (dir == "up") return glm::vec2(0, kSwipeLength);
    if (dir == "down") return glm::vec2(0, -kSwipeLength);
    if (dir == "left") return glm::vec2(-kSwipeLength, 0);
    if (dir == "right") return glm::vec2(kSwipeLength, 0);
    return std::nullopt;
}

glm::vec2 Point(const std::vector<std::string>& args, std::size_t at) {
    double x = 0, y = 0;
    ParseNumber(args[at], x);
    ParseNumber(args[at + 1], y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastT = 0.0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (raw.size() > kMaxScriptLine) {
            throw ScriptError(fileName + ":" + std::to_string(lineNo) + ": the line is " +
                              std::to_string(raw.size()) + " bytes long, more than " +
                              std::to_string(kMaxScriptLine));
        }
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) -> ScriptError {
            return ScriptError(fileName + ":" + std::to_string(lineNo) + ": " + why);
        };
        ScriptEvent e;
        e.line = lineNo;
        if (!ParseNumber(w[0], e.t) || e.t < 0)
            throw fail("expected a time in seconds, got " + Quoted(w[0]));
        if (e.t < lastT) throw fail("times must not go backwards");
        lastT = e.t;
        if (w.size() < 2) throw fail("expected an action after the time");
        e.action = w[1];
        e.args.assign(w.begin() + 2, w.end());
        auto needArgs = [&](std::size_t n, const char* usage) {
            if (e.args.size() != n) throw fail(std::string("usage: T ") + usage);
        };
        auto needNumbers = [&] {
            for (auto& a : e.args) {
                double v = 0;
                if (!ParseNumber(a, v) || std::abs(v) > kMaxPixels)
                    throw fail("expected a position in pixels, got " + Quoted(a));
            }
        };
        if (e.action == "swipe") {
            needArgs(1, "swipe up|down|left|right");
            if (!SwipeOffset(e.args[0])) throw fail("unknown swipe direction " + Quoted(e.args[0]));
        } else if (e.action == "drag") {
            needArgs(4, "drag X1 Y1 X2 Y2");
            needNumbers();
        } else if (e.action == "tap") {
            needArgs(2, "tap X Y");
            needNumbers();
        } else if (e.action == "key") {
            needArgs(1, "key NAME");
            if (!KeyFromName(e.args[0])) throw fail("unknown key " + Quoted(e.args[0]));
        } else if (e.action == "press") {
            needArgs(1, "press NAME");
        } else if (e.action == "type") {
            if (e.args.empty()) throw fail("usage: T type TEXT");
        } else if (e.action == "dev") {
            if (e.args.empty()) throw fail("usage: T dev CONTROL");
        } else if (e.action == "focus") {
            needArgs(1, "focus on|off");
            if (e.args[0] != "on" && e.args[0] != "off")
                throw fail("expected focus on or off, got " + Quoted(e.args[0]));
        } else if (e.action == "doubletap" || e.action == "start" || e.action == "quit") {
            needArgs(0, e.action.c_str());
        } else {
            throw fail("unknown action " + Quoted(e.action));
        }
        e.text = e.action;
        for (auto& a : e.args) e.text += " " + a;
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<ScriptEvent> LoadScript(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) throw ScriptError(path + ": cannot be read (no such file)");
    // A device or a pipe may never end (/dev/zero); a directory reads as nothing.
    if (!fs::is_regular_file(st)) throw ScriptError(path + ": cannot be read (not a regular file)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw ScriptError(path + ": cannot be read (" + ec.message() + ")");
    if (size > kMaxScriptBytes) {
        throw ScriptError(path + ": " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxScriptBytes) + " a script may have");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
        throw ScriptError(path + ": cannot be read");
    return ParseScript(text, path);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, ScriptHooks hooks)
    : events_(std::move(events)), hooks_(std::move(hooks)) {}

void ScriptPlayer::Feed(Engine& engine) {
    Input& input = engine.input();
    for (auto p : pendingUps_) input.PointerUp(p);
    pendingUps_.clear();
    for (auto k : pendingKeyUps_) input.KeyUp(k);
    pendingKeyUps_.clear();
    // Script times are the app's: they go on while an advert suspends the game.
    const double now = engine.time().appTime();
    while (next_ < events_.size() && events_[next_].t <= now + 1e-9)
        Apply(engine, events_[next_++]);
}

void ScriptPlayer::Apply(Engine& engine, const ScriptEvent& e) {
    Input& input = engine.input();
    std::optional<std::string> ignored;
    if (e.action == "swipe") {
        input.PointerDown(kCentre);
        pendingUps_.push_back(kCentre + *SwipeOffset(e.args[0]));
    } else if (e.action == "drag") {
        input.PointerDown(Point(e.args, 0));
        pendingUps_.push_back(Point(e.args, 2));
    } else if (e.action == "tap") {
        const glm::vec2 p = Point(e.args, 0);
        input.PointerDown(p);
        input.PointerUp(p);
        input.AddTouch({p, TouchPhase::Began, 1});
    } else if (e.action == "doubletap") {
        input.AddTouch({kCentre, TouchPhase::Began, 2});
    } else if (e.action == "key") {
        const Key k = *KeyFromName(e.args[0]);
        input.KeyDown(k);
        pendingKeyUps_.push_back(k);
    } else if (e.action == "type") {
        // The words as written, one space between them, to whichever text field has the keyboard.
        std::string text;
        for (const auto& a : e.args) text += (text.empty() ? "" : " ") + a;
        input.AddText(text);
    } else if (e.action == "press") {
        ignored = hooks_.press ? hooks_.press(e.args[0]) : std::optional<std::string>("no buttons");
    } else if (e.action == "start") {
        ignored = hooks_.start ? hooks_.start() : std::optional<std::string>("no run controller");
    } else if (e.action == "quit") {
        if (hooks_.quit) hooks_.quit();
    } else if (e.action == "focus") {
        if (hooks_.focus) hooks_.focus(e.args[0] == "on");
    } else if (e.action == "dev") {
        // The control's name as written, one space between its words.
        std::string name;
        for (const auto& a : e.args) name += (name.empty() ? "" : " ") + a;
        ignored = hooks_.dev ? hooks_.dev(name)
                             : std::optional<std::string>("no developer aids (run with --dev)");
    }
    std::vector<TraceField> fields = {{"action", e.text}};
    if (ignored) fields.push_back({"ignored", *ignored});
    engine.trace().Event("input", fields);
}

}  // namespace dl::app
