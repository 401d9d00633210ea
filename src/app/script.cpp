/*
 * Turns a text script of timed actions into events and plays them into the engine's input. Parsing
 * checks each event's arguments as it reads the line and throws a ScriptError naming the line, so
 * the playing code uses the arguments without checking them again. Leading store lines describe
 * the starting store and are read apart from play. During play, NextStep takes due step lines
 * before a frame begins and Feed takes the other due events within it; both move the same position
 * through the list, so neither can pass a line that belongs to the other. Single actions can also
 * be applied outside the script's times.
 */
#include "app/script.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/engine.hpp"
#include "platform/excerpt.hpp"
#include "platform/file_bytes.hpp"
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
    // `out` keeps its old value when the text is no number, but already holds the NaN or infinity
    // when one is refused, so callers must look at the result first.
    return value.has_value() && std::isfinite(out);
}

// A word of the script as an error line quotes it.
std::string Quoted(const std::string& word) { return "\"" + Excerpt(word) + "\""; }

// Positive y is up here. Nothing is returned for an unknown word, which is how CheckEvent tests
// the direction.
std::optional<glm::vec2> SwipeOffset(const std::string& dir) {
    if (dir == "up") return glm::vec2(0, kSwipeLength);
    if (dir == "down") return glm::vec2(0, -kSwipeLength);
    if (dir == "left") return glm::vec2(-kSwipeLength, 0);
    if (dir == "right") return glm::vec2(kSwipeLength, 0);
    return std::nullopt;
}

// Expects arguments that CheckEvent has passed: it reads two entries from `at` without a bounds
// check, and text that is no number would silently give 0.
glm::vec2 Point(const std::vector<std::string>& args, std::size_t at) {
    double x = 0, y = 0;
    ParseNumber(args[at], x);
    ParseNumber(args[at + 1], y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// A whole number from `min` to the largest int, as an int; taps and stored ints are ints.
std::optional<std::int32_t> WholeNumber(const std::string& s, std::int32_t min) {
    double v = 0;
    // A double holds every 32-bit int exactly, so the range can be tested here before the cast,
    // which would be undefined for a value out of range. 2.5 fails the floor test.
    if (!ParseNumber(s, v) || v != std::floor(v) || v < min ||
        v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// A float as a store holds it: any float, NaN and the infinities included (a store can hold them,
// and its recording must give them back); nothing out of a float's range.
std::optional<float> StoredFloat(const std::string& s) {
    const std::optional<float> v = ParseFloat(s);
    if (!v) return std::nullopt;
    // A value that is not finite passes only in these four spellings; any other text that parses
    // to one is refused.
    if (std::isfinite(*v) || s == "nan" || s == "-nan" || s == "inf" || s == "-inf") return v;
    return std::nullopt;
}

// Gives -1 for a character that is no hex digit, so DecodeWord can test a digit and read it with
// the same function.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Checks one event's action and arguments; throws through `fail`.
template <class Fail>
void CheckEvent(const ScriptEvent& e, Fail&& fail) {
    // The count must match exactly, and this has to run before an argument is indexed. `fail` only
    // builds the error; the throw is made here.
    auto needArgs = [&](std::size_t n, const char* usage) {
        if (e.args.size() != n) throw fail(std::string("usage: T ") + usage);
    };
    // Positions may lie off the screen, on either side, up to kMaxPixels; exactly that distance
    // still passes.
    auto needNumbers = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            double v = 0;
            if (!ParseNumber(e.args[i], v) || std::abs(v) > kMaxPixels)
                throw fail("expected a position in pixels, got " + Quoted(e.args[i]));
        }
    };
    const std::string& a = e.action;
    if (a == "swipe") {
        needArgs(1, "swipe up|down|left|right");
        if (!SwipeOffset(e.args[0])) throw fail("unknown swipe direction " + Quoted(e.args[0]));
    } else if (a == "drag") {
        needArgs(4, "drag X1 Y1 X2 Y2");
        needNumbers(4);
    } else if (a == "tap" || a == "down" || a == "up" || a == "move") {
        needArgs(2, (a + " X Y").c_str());
        needNumbers(2);
    } else if (a == "touch") {
        needArgs(3, "touch X Y TAPS");
        needNumbers(2);
        if (!WholeNumber(e.args[2], 1))
            throw fail("expected a whole tap count from 1 to 2147483647, got " + Quoted(e.args[2]));
    } else if (a == "key" || a == "keydown" || a == "keyup") {
        needArgs(1, (a + " NAME").c_str());
        if (!KeyFromName(e.args[0])) throw fail("unknown key " + Quoted(e.args[0]));
    } else if (a == "focus") {
        needArgs(1, "focus on|off");
        if (e.args[0] != "on" && e.args[0] != "off")
            throw fail("expected focus on or off, got " + Quoted(e.args[0]));
    } else if (a == "step") {
        needArgs(1, "step SECONDS");
        double s = 0;
        if (!ParseNumber(e.args[0], s) || !(s >= kMinScriptStep && s <= kMaxScriptStep))
            throw fail("expected a step from 0.0001 to 1 s, got " + Quoted(e.args[0]));
    } else if (a == "store" && e.args.empty()) {
        // The store starts empty but for the store lines that follow.
    } else if (a == "store") {
        needArgs(3, "store int|float|string KEY VALUE");
        const std::string& type = e.args[0];
        // The number is checked in its decoded form, as StoreOf will read it, while an error
        // quotes the word as it stands in the script.
        const std::string value = DecodeWord(e.args[2]);
        if (type == "int") {
            if (!WholeNumber(value, std::numeric_limits<std::int32_t>::min()))
                throw fail("expected a whole number from -2147483648 to 2147483647, got " +
                           Quoted(e.args[2]));
        } else if (type == "float") {
            if (!StoredFloat(value))
                throw fail("expected a float (or nan, inf, -inf), got " + Quoted(e.args[2]));
        } else if (type != "string") {
            throw fail("expected int, float or string, got " + Quoted(type));
        }
    } else if (a == "type") {
        if (e.args.empty()) throw fail("usage: T type TEXT");
    } else if (a == "text") {
        needArgs(1, "text ENCODED-TEXT");
    } else if (a == "dev") {
        if (e.args.empty()) throw fail("usage: T dev CONTROL");
    } else if (a == "press") {
        needArgs(1, "press NAME");
    } else if (a == "doubletap" || a == "start" || a == "quit") {
        needArgs(0, a.c_str());
    } else {
        throw fail("unknown action " + Quoted(a));
    }
}

// Needs at least the action in `w`. The text is put together again with single spaces, whatever
// spacing the line had, and is what the trace shows for the event.
ScriptEvent Words(std::vector<std::string> w) {
    ScriptEvent e;
    e.action = w[0];
    e.args.assign(w.begin() + 1, w.end());
    e.text = e.action;
    for (auto& arg : e.args) e.text += " " + arg;
    return e;
}

}  // namespace

// Escapes what would break a script line: blanks and control bytes split words, '#' starts a
// comment and '%' starts an escape. "a b#" becomes "a%20b%23". Bytes from 0x80 up pass unchanged,
// so UTF-8 text stays readable.
std::string EncodeWord(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and would
        // be escaped as if it were a control byte.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || c == '%' || c == '#' || u == 0x7f) {
            // Room for '%', two hex digits and the terminating NUL.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    // A word cannot be empty: "%00" alone stands for the empty text, so a lone NUL byte, which
    // would be written the same, takes a form no other text is written in.
    if (out.empty()) return "%00";
    if (out == "%00") return "%%00";
    return out;
}

// Undoes EncodeWord, whose two whole-word forms must be tested before the general escapes. In
// "a%20b" the digits give 2 * 16 + 0 = 32, a space. A '%' without two hex digits after it stays as
// written, so "100%" decodes to itself.
std::string DecodeWord(std::string_view word) {
    if (word == "%00") return "";
    if (word == "%%00") return std::string(1, '\0');
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size() && HexDigit(word[i + 1]) >= 0 &&
            HexDigit(word[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(word[i + 1]) * 16 + HexDigit(word[i + 2]));
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}

std::string ExactNumber(double value) { return ShortestText(value); }

// An overload of its own keeps a float from being widened to double first, which would change the
// digits needed to tell it from its neighbours.
std::string ExactNumber(float value) { return ShortestText(value); }

// Reads one event a line: a time, an action and its arguments. The events come back in file order
// with times that never fall, which lets the player look only at its next event. The first bad
// line throws, and nothing is returned.
std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptEvent> events;
    int lineNo = 0;
    double lastT = 0.0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNo;
        std::string_view raw = line;
        // The comment goes before the words are split and the length is measured, so a long
        // comment does not count towards the limit. A '#' wanted in an argument has to be encoded.
        if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const std::vector<std::string> w = SplitWords(raw);
        // A store line holds a stored value as it is, however long; only the file's size bounds it.
        if (raw.size() > kMaxScriptLine && !(w.size() > 1 && w[1] == "store")) {
            throw ScriptError(fileName + ":" + std::to_string(lineNo) + ": the line is " +
                              std::to_string(raw.size()) + " bytes long, more than " +
                              std::to_string(kMaxScriptLine));
        }
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) -> ScriptError {
            return ScriptError(fileName + ":" + std::to_string(lineNo) + ": " + why);
        };
        double t = 0.0;
        if (!ParseNumber(w[0], t) || t < 0)
            throw fail("expected a time in seconds, got " + Quoted(w[0]));
        // Equal times are allowed; such events keep the order of their lines.
        if (t < lastT) throw fail("times must not go backwards");
        lastT = t;
        if (w.size() < 2) throw fail("expected an action after the time");
        ScriptEvent e = Words({w.begin() + 1, w.end()});
        e.t = t;
        e.line = lineNo;
        CheckEvent(e, fail);
        // The store is set up before the game starts: its lines come first.
        if (e.action == "store" &&
            (t != 0.0 || (!events.empty() && events.back().action != "store")))
            throw fail("store lines come first, at time 0");
        // The check above leaves the store lines as one unbroken run at the front, which StoreOf
        // and the ScriptPlayer constructor both count on.
        events.push_back(std::move(e));
    }
    return events;
}

// Refuses an unsuitable path before reading any of it, then parses the text with the path as the
// name shown in errors.
std::vector<ScriptEvent> LoadScript(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error code this does not throw; a status that cannot be had counts as not existing
    // in the next test.
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) throw ScriptError(path + ": cannot be read (no such file)");
    // A device or a pipe may never end (/dev/zero); a directory reads as nothing.
    if (!fs::is_regular_file(st)) throw ScriptError(path + ": cannot be read (not a regular file)");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) throw ScriptError(path + ": cannot be read (" + ec.message() + ")");
    // Tested before the read, so that an oversized file is turned away without being loaded.
    if (size > kMaxScriptBytes) {
        throw ScriptError(path + ": " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxScriptBytes) + " a script may have");
    }
    const std::optional<std::string> text = ReadFileBytes(path, static_cast<std::size_t>(size));
    if (!text) throw ScriptError(path + ": cannot be read");
    return ParseScript(*text, path);
}

// The time 0 put in front makes the action a whole script line. A line break in the action could
// add a second event, which is refused.
ScriptEvent ParseAction(std::string_view action) {
    auto events = ParseScript("0 " + std::string(action), "action");
    if (events.size() != 1) throw ScriptError("action: expected one action");
    return std::move(events.front());
}

// Play starts after the leading store lines. Left in place, they would hide a step line at time 0
// from NextStep, which looks only at the next event.
ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, ScriptHooks hooks)
    : events_(std::move(events)), hooks_(std::move(hooks)) {
    // A stroke's pointer up waits here for the next frame, a key's release likewise.
    pendingUps_.reserve(8);
    pendingKeyUps_.reserve(8);
    while (next_ < events_.size() && events_[next_].action == "store") ++next_;
}

std::optional<std::vector<PrefEntry>> StoreOf(const std::vector<ScriptEvent>& events) {
    // No store line at all gives nothing, whereas a bare "store" gives an empty list: the first
    // says nothing of the store, the second asks for an empty one.
    if (events.empty() || events.front().action != "store") return std::nullopt;
    std::vector<PrefEntry> entries;
    for (const ScriptEvent& e : events) {
        if (e.action != "store") break;
        if (e.args.empty()) continue;
        const std::string key = DecodeWord(e.args[1]);
        const std::string value = DecodeWord(e.args[2]);
        // For events that CheckEvent has passed, the fallback values here and below are not
        // reached.
        if (e.args[0] == "int")
            entries.push_back(
                {key, WholeNumber(value, std::numeric_limits<std::int32_t>::min()).value_or(0)});
        else if (e.args[0] == "float")
            entries.push_back({key, StoredFloat(value).value_or(0.0f)});
        else
            entries.push_back({key, value});
    }
    return entries;
}

// Takes the due step lines at the front of what is left and returns the last one's seconds, or
// nothing if there was none. "0 step 0.5" followed by "0 step 0.1" gives 0.1. Another action in
// between stops it until Feed has taken that action.
std::optional<double> ScriptPlayer::NextStep(double frameStart) {
    std::optional<double> step;
    // The 1e-9 makes up for rounding in summed frame times: ten steps of 0.1 add up to just under
    // 1, and an event at 1 would otherwise come a frame late.
    while (next_ < events_.size() && events_[next_].action == "step" &&
           events_[next_].t <= frameStart + 1e-9) {
        double s = 0;
        ParseNumber(events_[next_].args[0], s);
        step = s;
        ++next_;
    }
    return step;
}

// Releases left by the previous frame go in first, so an earlier stroke or key ends before new
// events begin. A due step line stops the loop, and events behind it wait until NextStep has taken
// it, even if their time has come.
void ScriptPlayer::Feed(Engine& engine) {
    Input& input = engine.input();
    for (auto p : pendingUps_) input.PointerUp(p);
    pendingUps_.clear();
    for (auto k : pendingKeyUps_) input.KeyUp(k);
    pendingKeyUps_.clear();
    // Script times are the app's: they go on while an advert suspends the game.
    const double now = engine.time().appTime();
    // A step line belongs to the frame after it: NextStep takes it before that frame begins.
    while (next_ < events_.size() && events_[next_].action != "step" &&
           events_[next_].t <= now + 1e-9)
        Apply(engine, events_[next_++]);
}

// Carries out one event at once, whatever its time, and then writes it to the trace. Arguments are
// dereferenced unchecked, so the event must have come through ParseScript.
void ScriptPlayer::Apply(Engine& engine, const ScriptEvent& e) {
    Input& input = engine.input();
    // Holds the reason when a hook turns the action down or is not set; empty means that the
    // action was taken.
    std::optional<std::string> ignored;
    const std::string& a = e.action;
    if (a == "swipe") {
        input.PointerDown(kCentre);
        // The release waits for the next Feed, so the press and the end of the stroke fall in
        // different frames. A swipe up ends 120 above the centre.
        pendingUps_.push_back(kCentre + *SwipeOffset(e.args[0]));
    } else if (a == "drag") {
        input.PointerDown(Point(e.args, 0));
        pendingUps_.push_back(Point(e.args, 2));
    } else if (a == "tap") {
        const glm::vec2 p = Point(e.args, 0);
        // Unlike a swipe, a tap presses and releases in the same frame, and also reports a touch
        // with a tap count of 1.
        input.PointerDown(p);
        input.PointerUp(p);
        input.AddTouch({p, TouchPhase::Began, 1});
    } else if (a == "down") {
        input.PointerDown(Point(e.args, 0));
    } else if (a == "up") {
        input.PointerUp(Point(e.args, 0));
    } else if (a == "move") {
        input.PointerMove(Point(e.args, 0));
    } else if (a == "touch") {
        input.AddTouch(
            {Point(e.args, 0), TouchPhase::Began, WholeNumber(e.args[2], 1).value_or(1)});
    } else if (a == "type") {
        // The words as written, one space between them, to whichever text field has the keyboard.
        std::string text;
        for (const auto& arg : e.args) text += (text.empty() ? "" : " ") + arg;
        input.AddText(text);
    } else if (a == "text") {
        // Unlike "type", this can carry runs of spaces, a '#' or an empty text, since the word is
        // decoded first.
        input.AddText(DecodeWord(e.args[0]));
    } else if (a == "doubletap") {
        input.AddTouch({kCentre, TouchPhase::Began, 2});
    } else if (a == "key") {
        const Key k = *KeyFromName(e.args[0]);
        input.KeyDown(k);
        pendingKeyUps_.push_back(k);
    } else if (a == "keydown") {
        input.KeyDown(*KeyFromName(e.args[0]));
    } else if (a == "keyup") {
        input.KeyUp(*KeyFromName(e.args[0]));
    } else if (a == "focus") {
        if (hooks_.focus) hooks_.focus(e.args[0] == "on");
    } else if (a == "press") {
        ignored = hooks_.press ? hooks_.press(e.args[0]) : std::optional<std::string>("no buttons");
    } else if (a == "dev") {
        // The control's name as written, one space between its words.
        std::string name;
        for (const auto& arg : e.args) name += (name.empty() ? "" : " ") + arg;
        ignored = hooks_.dev ? hooks_.dev(name)
                             : std::optional<std::string>("no developer aids (run with --dev)");
    } else if (a == "start") {
        ignored = hooks_.start ? hooks_.start() : std::optional<std::string>("no run controller");
    } else if (a == "quit") {
        if (hooks_.quit) hooks_.quit();
    } else {
        // Returns before the trace is written, so these lines leave no input event there.
        return;  // step and store lines are not input
    }
    const TraceField action{"action", e.text};
    if (ignored) {
        engine.trace().Event("input", {action, {"ignored", *ignored}});
    } else {
        engine.trace().Event("input", {action});
    }
}

// Parses the action ahead of its use, so that a bad one throws here and Act later finds it ready.
void ScriptPlayer::Prepare(std::string_view action) {
    if (!actions_.contains(action)) actions_.emplace(std::string(action), ParseAction(action));
}

void ScriptPlayer::Act(Engine& engine, std::string_view action) {
    auto it = actions_.find(action);
    if (it == actions_.end()) it = actions_.emplace(std::string(action), ParseAction(action)).first;
    // The kept event is used again on each call. A swipe, drag or key applied this way still needs
    // a later Feed to deliver its release.
    Apply(engine, it->second);
}

}  // namespace dl::app
