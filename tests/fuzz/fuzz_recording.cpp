// Fuzzes recordings: the input is read as a session (a store at launch, then frames, each with a
// step and the pointer, touch, key, text and app actions the window could give). The session is
// written as --record writes it, read back as --input reads it, and played: the store must come
// back entry for entry, every frame must see the same input and get the same step, and every
// action must fall in its frame. A recording that does not replay is a fault.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "app/session_recorder.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace {

namespace fs = std::filesystem;
using dl::Input;
using dl::Key;

const fs::path& Path() {
    static const fs::path path = fs::temp_directory_path() /
                                 ("dashline-fuzz-recording-" + std::to_string(getpid()) + ".txt");
    return path;
}

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool empty() const { return at_ >= size_; }
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() << 8 | U8()); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(U16()) << 16 | U16(); }
    std::uint64_t U64() { return static_cast<std::uint64_t>(U32()) << 32 | U32(); }
    std::string Text(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n && !empty(); ++i) s += static_cast<char>(U8());
        return s;
    }
    // Up to `max` bytes from a few: a short run of the input repeated, so that texts longer than
    // a script line come from short inputs.
    std::string Long(std::size_t max) {
        const std::size_t n = U16() % (max + 1);
        const std::string piece = Text(1 + U8() % 8);
        std::string s;
        while (s.size() < n && !piece.empty()) s += piece;
        s.resize(std::min(s.size(), n));
        return s;
    }
    // A position the window can give: any float on or near the screen.
    float Position() {
        const float v = std::bit_cast<float>(U32());
        return std::abs(v) <= 100000.0f ? v
                                        : static_cast<float>(static_cast<std::int16_t>(U16())) / 4;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// What the game can read of a frame's input.
std::string Seen(const Input& in) {
    std::ostringstream out;
    out << in.GetMouseButtonDown(0) << in.GetMouseButtonUp(0) << in.GetMouseButton(0) << " "
        << std::bit_cast<std::uint32_t>(in.mousePosition().x) << ","
        << std::bit_cast<std::uint32_t>(in.mousePosition().y) << " touches";
    for (int i = 0; i < in.touchCount(); ++i)
        out << " " << std::bit_cast<std::uint32_t>(in.GetTouch(i).position.x) << ","
            << std::bit_cast<std::uint32_t>(in.GetTouch(i).position.y) << "x"
            << in.GetTouch(i).tapCount;
    out << " keys";
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        if (in.GetKeyDown(key) || in.GetKey(key))
            out << " " << k << in.GetKeyDown(key) << in.GetKey(key);
    }
    out << " text[" << in.inputString() << "]";
    return out.str();
}

bool SameValue(const dl::PrefValue& a, const dl::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::isnan(*fa)
                   ? std::isnan(fb)
                   : std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
    }
    return a == b;
}

struct Frame {
    double step = 0;
    std::string seen;
    std::vector<std::string> actions;
};

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fuzz_recording: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dl::app;
    Bytes in(data, size);
    std::vector<dl::PrefEntry> store;
    for (int n = in.U8() % 6; n > 0; --n) {
        std::string key = in.Text(in.U8() % 40);
        switch (in.U8() % 3) {
            case 0:
                store.push_back({key, static_cast<std::int32_t>(in.U32())});
                break;
            case 1:
                store.push_back({key, std::bit_cast<float>(in.U32())});
                break;
            default:
                store.push_back({key, in.U8() % 2 ? in.Text(in.U8()) : in.Long(3000)});
                break;
        }
    }

    std::vector<Frame> frames;
    {
        std::string why;
        auto rec = SessionRecorder::Open(Path().string(), {"fuzz"}, &why);
        if (!rec) return 0;  // no room for the file: nothing to say about recordings
        rec->Store(store);
        Input input;
        double now = 0.0, step = 1.0 / 60.0;
        static const char* const kNames[] = {"PlayButton", "saveMe", "HomeButton", "x"};
        while (!in.empty() && frames.size() < 400) {
            const std::uint8_t pick = in.U8();
            if (pick % 4 == 1) step = 1.0 / 60.0;
            if (pick % 4 == 2) {
                // A window's step, as the app hands it to a recording.
                const double raw = std::bit_cast<double>(in.U64());
                step = std::isfinite(raw)
                           ? std::clamp(std::abs(raw), kMinScriptStep, kMaxScriptStep)
                           : kMinScriptStep;
            }
            Frame f;
            f.step = step;
            rec->Step(now, step);
            now += step;
            input.BeginFrame();
            for (int ops = in.U8() % 6; ops > 0; --ops) {
                const int op = in.U8() % 9;
                if (op <= 3) {
                    const glm::vec2 p{in.Position(), in.Position()};
                    if (op == 0) input.PointerDown(p);
                    if (op == 1) input.PointerUp(p);
                    if (op == 2) input.PointerMove(p);
                    if (op == 3) input.AddTouch({p, dl::TouchPhase::Began, 1 + in.U8()});
                } else if (op == 4) {
                    input.AddText(in.U8() % 2 ? in.Text(in.U8() % 16) : in.Long(1200));
                } else if (op <= 6) {
                    const auto key = static_cast<Key>(in.U8() % static_cast<int>(Key::Count));
                    op == 5 ? input.KeyDown(key) : input.KeyUp(key);
                } else {
                    const std::string action = op == 7 ? std::string("press ") + kNames[in.U8() % 4]
                                                       : (in.U8() % 2 ? "focus on" : "focus off");
                    rec->Action(now, action);
                    f.actions.push_back(action);
                }
            }
            rec->Input(now, input);
            f.seen = Seen(input);
            frames.push_back(std::move(f));
        }
        if (!rec->Finish(now)) return 0;
    }

    std::vector<ScriptEvent> script;
    try {
        script = LoadScript(Path().string());
    } catch (const ScriptError& e) {
        Fault(e.what());
    }
    const auto back = StoreOf(script);
    if (!back || back->size() != store.size()) Fault("the store did not come back");
    for (std::size_t i = 0; i < store.size(); ++i) {
        if ((*back)[i].key != store[i].key || !SameValue((*back)[i].value, store[i].value))
            Fault("a store entry came back changed");
    }

    static dl::Log log = [] {
        dl::Log l;
        l.SetPrinting(false);
        return l;
    }();
    auto prefs = dl::MakeMemoryPrefs();
    dl::Engine engine(log, *prefs);
    std::vector<std::string> heard;
    bool quit = false;
    ScriptHooks hooks;
    hooks.press = [&](const std::string& name) -> std::optional<std::string> {
        heard.push_back("press " + name);
        return std::nullopt;
    };
    hooks.focus = [&](bool on) { heard.push_back(on ? "focus on" : "focus off"); };
    hooks.quit = [&] { quit = true; };
    ScriptPlayer player(script, hooks);
    double step = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (auto s = player.NextStep(engine.time().appTime())) step = *s;
        if (step != frames[i].step) Fault("a frame got another step");
        engine.BeginFrame(step);
        heard.clear();
        player.Feed(engine);
        if (Seen(engine.input()) != frames[i].seen) Fault("a frame saw other input");
        if (heard != frames[i].actions) Fault("a frame heard other actions");
        if (quit != (i + 1 == frames.size())) Fault("the replay left early or late");
    }
    return 0;
}
