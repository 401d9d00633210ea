// The script format's edge-by-edge actions, and a recording read back as a script: the same
// input reaches the game frame by frame.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/script.hpp"
#include "app/session_recorder.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace dl::app {
namespace {

TEST(ScriptWords, EncodeAndDecodeKeepAnyTextInOneWord) {
    // The awkward cases are the empty text, which still needs a visible word, and "%20 already",
    // whose percent sign must itself be encoded or it would decode to a space.
    for (const std::string text : {"Hover Board", "100%", "a#b", "", "two  spaces\tand tab",
                                   "2024-05-01 10:00:00", "%20 already"}) {
        const std::string word = EncodeWord(text);
        EXPECT_EQ(word.find_first_of(" \t#"), std::string::npos) << word;
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(DecodeWord(word), text);
    }
    EXPECT_EQ(ExactNumber(0.1), "0.1");
    const float f = 123.456789f;
    // Exact equality is meant: the printed text must carry enough digits to give back the same
    // float, and below the same double, with no tolerance.
    EXPECT_EQ(std::stof(ExactNumber(f)), f);
    const double d = 1.0 / 60.0 * 7.0;
    EXPECT_EQ(std::stod(ExactNumber(d)), d);
}

// What a store can hold comes back from its recording as it was: NaN and the infinities, strings
// far longer than a script line, words that encode alike, an empty string.
TEST(Recording, TheStoreComesBackEntryForEntryWhateverItHolds) {
    const std::string longText = std::string(3000, 'x') + " with spaces %20 #and a hash";
    // The one-byte keys and values are built with a count because the literal "\0" would convert
    // to an empty string, which is the separate last entry.
    std::vector<PrefEntry> store = {
        {"volume", std::numeric_limits<float>::quiet_NaN()},
        {"far", std::numeric_limits<float>::infinity()},
        {"near", -std::numeric_limits<float>::infinity()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"Coins", std::numeric_limits<std::int32_t>::min()},
        {"Best Score", std::numeric_limits<std::int32_t>::max()},
        {"note", longText},
        {std::string(1, '\0'), std::string(1, '\0')},
        {"", std::string()},
    };
    test::ScratchDir dir;
    const std::string path = dir / "rec.txt";
    {
        std::string why;
        // The header names the replay's paths, which may hold anything.
        auto rec = SessionRecorder::Open(path, {"Replay: --input /tmp/a\nb.txt"}, &why);
        ASSERT_TRUE(rec) << why;
        // The store goes in before any step or input, because a script accepts store lines only at
        // its start.
        rec->Store(store);
        Input in;
        in.BeginFrame();
        // Typed text far longer than a line: a paste, say.
        in.AddText(longText);
        // A frame's step is stamped with the time the frame begins, its input with the time it
        // ends: 0 and 1/60 here.
        rec->Step(0.0, 1.0 / 60.0);
        rec->Input(1.0 / 60.0, in);
        ASSERT_TRUE(rec->Finish(1.0 / 60.0)) << rec->failure();
    }
    std::vector<ScriptEvent> script;
    ASSERT_NO_THROW(script = LoadScript(path));
    const auto back = StoreOf(script);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), store.size());
    for (std::size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ((*back)[i].key, store[i].key) << "entry " << i;
        // The variant's index is the entry's type. It is asserted first because std::get<float>
        // throws on an entry that came back as another type.
        ASSERT_EQ((*back)[i].value.index(), store[i].value.index()) << "entry " << i;
        if (const float* f = std::get_if<float>(&store[i].value)) {
            const float b = std::get<float>((*back)[i].value);
            // NaN is unequal even to itself, so it is tested by kind; every other float, the
            // smallest denormal included, must match exactly.
            EXPECT_TRUE(std::isnan(*f) ? std::isnan(b) : b == *f) << "entry " << i << ": " << b;
        } else {
            EXPECT_EQ((*back)[i].value, store[i].value) << "entry " << i;
        }
    }
    test::Harness h;
    ScriptPlayer player(script, {});
    // The step is asked for at the frame's start, before BeginFrame moves time on to 1/60, where
    // the recorded text is due.
    EXPECT_EQ(player.NextStep(0.0), 1.0 / 60.0);
    h.engine().BeginFrame(1.0 / 60.0);
    player.Feed(h.engine());
    // However many script lines the paste took, the game must see it whole within one frame.
    EXPECT_EQ(h.engine().input().inputString(), longText);
}

// A tap count is read as every other number of a script: ".5e1" is 5 taps (it once passed the
// check and then threw out of the player).
TEST(Recording, ATapCountInAnyNumberFormTapsThatOften) {
    const auto script = ParseScript("0 touch 100 100 .5e1\n", "in.txt");
    test::Harness h;
    ScriptPlayer player(script, {});
    h.engine().BeginFrame(1.0 / 60.0);
    ASSERT_NO_THROW(player.Feed(h.engine()));
    // Asserted, since the next line reads touch 0 and needs it to exist.
    ASSERT_EQ(h.engine().input().touchCount(), 1);
    EXPECT_EQ(h.engine().input().GetTouch(0).tapCount, 5);
}

// A disk that takes nothing: the recording says so when it is finished, with the system's reason.
TEST(Recording, AWriteThatFailsIsReportedWhenTheRecordingIsFinished) {
    std::string why;
    // Linux's /dev/full opens normally and refuses each write with ENOSPC, so Open succeeds and
    // the error has to be remembered until Finish.
    auto rec = SessionRecorder::Open("/dev/full", {"a test"}, &why);
    ASSERT_TRUE(rec) << why;
    rec->Store({{"Coins", 1}});
    EXPECT_FALSE(rec->Finish(1.0));
    EXPECT_EQ(rec->failure(), std::strerror(ENOSPC));
    // Here the directory does not exist, so the failure comes at once from Open, with the path in
    // the message.
    EXPECT_FALSE(SessionRecorder::Open("/nonexistent/rec.txt", {}, &why));
    EXPECT_NE(why.find("/nonexistent/rec.txt: cannot be written"), std::string::npos) << why;
}

// One refused script: name becomes part of the test's name, so it must be unique and made of
// letters and digits, and says is a piece of text the error must contain.
struct BadLine {
    const char* name;
    const char* script;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class BadScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, AreRefusedNamingTheLineAndWhatIsWrong) {
    // Caught by hand so that the message can be examined; a script that parses reaches FAIL, and
    // an exception of another type fails the test as well.
    try {
        (void)ParseScript(GetParam().script, "rec.txt");
        FAIL() << "accepted";
    } catch (const ScriptError& e) {
        const std::string what = e.what();
        // The name passed to ParseScript serves only to label errors here; the script text comes
        // from the parameter.
        EXPECT_NE(what.find("rec.txt:"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    }
}

// Many cases sit just outside a range: 3000000000 is past the largest int, 1e39 past the largest
// float (about 3.4e38), and a step of 2 past the 1 second allowed. Keep each expected text
// specific enough that a refusal for another reason does not pass.
INSTANTIATE_TEST_SUITE_P(
    , BadScripts,
    ::testing::Values(BadLine{"StoreAfterInput", "0 down 1 2\n0 store int Coins 3\n", "first"},
                      BadLine{"StoreLater", "1 store int Coins 3\n", "first"},
                      BadLine{"StoreType", "0 store bool Coins 1\n", "int, float or string"},
                      BadLine{"StoreNumber", "0 store int Coins many\n", "number"},
                      // Past an int: once stored as -2147483648.
                      BadLine{"StoreIntPastInt", "0 store int Coins 3000000000\n",
                              "whole number from -2147483648 to 2147483647"},
                      BadLine{"StoreIntFraction", "0 store int Coins 2.5\n", "whole number"},
                      BadLine{"StoreFloatPastFloat", "0 store float volume 1e39\n", "a float"},
                      BadLine{"StoreFloatNanAsInt", "0 store int Coins nan\n", "whole number"},
                      BadLine{"StepZero", "0 step 0\n", "step"},
                      // So small that time stood still and the run never ended.
                      BadLine{"StepTiny", "0 step 1e-300\n", "step from 0.0001 to 1 s"},
                      BadLine{"TouchTapsPastInt", "0 touch 1 2 1e10\n", "tap count"},
                      BadLine{"TouchTapsFraction", "0 touch 1 2 1.5\n", "tap count"},
                      BadLine{"StepLong", "0 step 2\n", "step"},
                      BadLine{"TouchTaps", "0 touch 1 2 0\n", "tap count"},
                      BadLine{"KeyName", "0 keydown hyper\n", "unknown key"},
                      BadLine{"UpArgs", "0 up 1\n", "usage: T up X Y"},
                      BadLine{"TextArgs", "0 text\n", "usage: T text"}),
    [](const auto& info) { return std::string(info.param.name); });

// One frame's input, as the window or a script leaves it.
struct FrameInput {
    double step = 1.0 / 60.0;
    // Called after BeginFrame on an Input shared by all frames, so a button or key pressed in one
    // frame stays held until a later one releases it.
    std::function<void(Input&)> feed;
};

// What the game can read of a frame's input.
std::string Seen(const Input& in) {
    // Recorded and replayed frames are compared as these strings, so input left out here goes
    // unchecked. Streams print six significant digits by default, which the coordinates below fit,
    // 180.125 being the longest.
    std::ostringstream out;
    out << in.GetMouseButtonDown(0) << in.GetMouseButtonUp(0) << in.GetMouseButton(0) << " "
        << in.mousePosition().x << "," << in.mousePosition().y << " touches";
    for (int i = 0; i < in.touchCount(); ++i)
        out << " " << in.GetTouch(i).position.x << "," << in.GetTouch(i).position.y << "x"
            << in.GetTouch(i).tapCount;
    out << " keys";
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        // Both conditions matter: a key pressed and released within one frame is no longer held
        // but still has its down edge. The two digits printed are down and held; a release shows
        // as the key's disappearance.
        if (in.GetKeyDown(key) || in.GetKey(key))
            out << " " << KeyName(key) << in.GetKeyDown(key) << in.GetKey(key);
    }
    out << " text[" << in.inputString() << "]";
    return out.str();
}

TEST(Recording, ReplaysTheInputEdgeByEdgeWithEachFramesStepAndTheStore) {
    const std::vector<FrameInput> frames = {
        {1.0 / 60.0,
         [](Input& in) {
             in.PointerDown({100.25f, 300.5f});
         }},
        {0.0171,
         [](Input& in) {
             in.PointerMove({140.0f, 310.0f});
         }},
        {0.0158,
         [](Input& in) {
             in.PointerUp({180.125f, 305.0f});
         }},
        // A tap: down and up in one frame, with its touch.
        {0.02,
         [](Input& in) {
             in.PointerDown({50.0f, 60.0f});
             in.PointerUp({50.0f, 60.0f});
             in.AddTouch({{50.0f, 60.0f}, TouchPhase::Began, 1});
         }},
        // An up and the next stroke's down in one frame: the button ends held.
        {0.02,
         [](Input& in) {
             in.PointerDown({10.0f, 10.0f});
             in.AddTouch({{10.0f, 10.0f}, TouchPhase::Began, 2});
         }},
        {0.0166,
         [](Input& in) {
             // The order within the frame must survive: replayed the other way round, the button
             // would end released at 20,10 instead of held at 30,40.
             in.PointerUp({20.0f, 10.0f});
             in.PointerDown({30.0f, 40.0f});
         }},
        {0.0166,
         [](Input& in) {
             // Space stays down while A comes and goes, so the replay must carry a held key
             // through frames that do not mention it.
             in.KeyDown(Key::Space);
             in.KeyDown(Key::A);
         }},
        {0.0166, [](Input& in) { in.KeyUp(Key::A); }},
        {0.0166,
         [](Input& in) {
             in.KeyDown(Key::Left);
             in.KeyUp(Key::Left);
             // The double space and the # must both survive the trip through a format that splits
             // lines into words.
             in.AddText("my  name #1");
         }},
        {0.0166, [](Input& in) { in.KeyUp(Key::Space); }},
        {0.0166, [](Input&) {}},
    };
    test::ScratchDir dir;
    const std::string path = dir / "rec.txt";
    std::vector<std::string> seen;
    {
        std::string why;
        auto rec = SessionRecorder::Open(path, {"a test"}, &why);
        ASSERT_TRUE(rec) << why;
        auto store = MakeMemoryPrefs();
        store->SetInt("Hover Board", 3);
        store->SetFloat("volume", 0.3f);
        store->SetString("last day", "2024-05-01 10:00");
        rec->Store(store->Dump());
        // One Input serves the whole session, as held state has to carry over from frame to frame.
        Input in;
        double now = 0.0;
        for (const FrameInput& f : frames) {
            rec->Step(now, f.step);
            // Time moves on between the two calls, so the step carries the frame's start and the
            // input its end. The second frame gets its step at 1/60 and its input at 1/60 +
            // 0.0171.
            now += f.step;
            in.BeginFrame();
            f.feed(in);
            rec->Input(now, in);
            // Taken from the live input right after recording, as the reference for the same frame
            // of the replay.
            seen.push_back(Seen(in));
        }
        rec->Finish(now);
    }

    const auto script = LoadScript(path);
    const auto store = StoreOf(script);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->size(), 3u);
    // The entries are in key order, not the order they were set: "Hover Board", "last day",
    // "volume".
    EXPECT_EQ(std::get<std::int32_t>((*store)[0].value), 3);
    EXPECT_EQ((*store)[0].key, "Hover Board");
    EXPECT_EQ(std::get<std::string>((*store)[1].value), "2024-05-01 10:00");
    EXPECT_EQ(std::get<float>((*store)[2].value), 0.3f);

    test::Harness h;
    bool quit = false;
    ScriptHooks hooks;
    hooks.quit = [&] { quit = true; };
    ScriptPlayer player(script, hooks);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Read before BeginFrame advances the clock, to match the start time the recorder gave the
        // step.
        const double begins = h.engine().time().appTime();
        const auto step = player.NextStep(begins);
        // A step is written only when it changes. Counting from 0, frame 4 repeats 0.02 and frames
        // 6 to 10 repeat 0.0166, so NextStep has nothing to return for them.
        if (i == 0 || frames[i].step != frames[i - 1].step) {
            ASSERT_TRUE(step) << "frame " << i;
            EXPECT_EQ(*step, frames[i].step) << "frame " << i;
        } else {
            EXPECT_FALSE(step) << "frame " << i << ": the same step is not written again";
        }
        // Uses the list's step rather than the player's, which is empty on frames that repeat the
        // last one.
        h.engine().BeginFrame(frames[i].step);
        player.Feed(h.engine());
        EXPECT_EQ(Seen(h.engine().input()), seen[i]) << "frame " << i;
        // The last frame of the session still runs; the game leaves after it.
        EXPECT_EQ(quit, i + 1 == frames.size()) << "frame " << i;
    }
    EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace dl::app
