// The comfort settings as the store keeps them: what a stored value reads as, the key bindings'
// fallbacks and swaps, and the holder that writes, traces and announces each change.
#include "core/comfort_settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/stored_keys.hpp"
#include "platform/visual.hpp"
#include "support/harness.hpp"
#include "support/process.hpp"

namespace dl {
namespace {

// Looks for the text anywhere in the log lines the harness has captured. A line counts as soon as
// it mentions the key, so the tests hold a message to naming its key and leave its wording free.
bool Logged(const test::Harness& h, const std::string& part) {
    for (const std::string& line : h.lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Each case stores one raw integer, reads the whole Comfort back and picks out a single field. The
// pickers capture nothing, which is what lets them convert to the plain function pointer in Case.
TEST(ComfortSettings, StoredValuesOutOfRangeReadAsTheirDefaultsAndSaySo) {
    struct Case {
        const char* key;
        int stored;
        int (*read)(const Comfort&);
        int expected;
        bool logged;
    };
    const auto music = [](const Comfort& c) { return c.musicVolume; };
    const auto effects = [](const Comfort& c) { return c.effectsVolume; };
    const auto size = [](const Comfort& c) { return c.textSize; };
    const auto motion = [](const Comfort& c) { return c.reducedMotion ? 1 : 0; };
    const auto hand = [](const Comfort& c) { return c.leftHanded ? 1 : 0; };
    // A bad value gives way to the default and is not pulled to the nearest bound: an effects
    // volume of -5 reads as 100, where clamping would give 0. Text size is a set of steps, not a
    // range, so 120 is refused although it lies between the accepted 100 and 125.
    for (const Case& c : {Case{"settings.musicVolume", 40, music, 40, false},
                          Case{"settings.musicVolume", 0, music, 0, false},
                          Case{"settings.musicVolume", 101, music, 100, true},
                          Case{"settings.effectsVolume", -5, effects, 100, true},
                          Case{"settings.textSize", 125, size, 125, false},
                          Case{"settings.textSize", 120, size, 100, true},
                          Case{"settings.reducedMotion", 1, motion, 1, false},
                          Case{"settings.reducedMotion", 2, motion, 0, true},
                          Case{"settings.leftHanded", 1, hand, 1, false}}) {
        // A new harness for each case, because several cases share a key: a log line left by the
        // 101 case would otherwise still be found by a later look for the same key.
        test::Harness h;
        h.prefs().SetInt(c.key, c.stored);
        const Comfort read = ReadComfort(h.prefs(), &h.log());
        EXPECT_EQ(c.read(read), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(Logged(h, c.key), c.logged) << c.key << " " << c.stored;
    }
    // Keys that were never stored are not bad values: they read as the defaults without a word in
    // the log.
    test::Harness fresh;
    EXPECT_EQ(ReadComfort(fresh.prefs(), &fresh.log()), Comfort{});
    EXPECT_TRUE(fresh.lines.empty());
}

// Left is settled before right, so on a clash left keeps the key. With d stored for both, left
// takes d, right finds it taken, and right's own default is d as well, so right ends with no key.
TEST(KeyBindings, StoredKeysThatCannotPlayFallBackToTheDefaultOrToNone) {
    struct Case {
        const char* left;
        const char* right;
        const char* expectLeft;
        const char* expectRight;
        bool logged;
    };
    for (const Case& c : {
             Case{"q", "e", "q", "e", false}, Case{"banana", "e", "a", "e", true},  // not a key
             Case{"escape", "e", "a", "e", true},    // keeps its own job
             Case{"pad-a", "e", "a", "e", true},     // the gamepad's are fixed
             Case{"z", "z", "z", "d", true},         // taken: right gets its own default
             Case{"d", "d", "d", "none", true},      // and when that is taken too, nothing
             Case{"none", "e", "none", "e", false},  // no key, as stored
         }) {
        test::Harness h;
        keys::KeyLeft.Write(h.prefs(), c.left);
        keys::KeyRight.Write(h.prefs(), c.right);
        const KeyBindings b = KeyBindings::Read(h.prefs(), &h.log());
        // An action without a key comes back as an empty optional. It is shown as "none", the same
        // word the store uses for it.
        auto name = [](std::optional<Key> k) {
            return k ? std::string(KeyName(*k)) : std::string("none");
        };
        EXPECT_EQ(name(b.KeyOf(Action::Left)), c.expectLeft) << c.left << "/" << c.right;
        EXPECT_EQ(name(b.KeyOf(Action::Right)), c.expectRight) << c.left << "/" << c.right;
        // The shared start of the key names is searched for, so this tells that some binding was
        // reported, not which of the two.
        EXPECT_EQ(Logged(h, "settings.key"), c.logged) << c.left << "/" << c.right;
    }
}

// The steps work on one set of bindings and build on each other: Jump moves to Space first, and
// the later checks count on it.
TEST(KeyBindings, BindingATakenKeySwapsAndTheArrowsStayOnTheMovesUntilGivenAway) {
    KeyBindings b = KeyBindings::Defaults();
    EXPECT_EQ(b.ActionOf(Key::W), Action::Jump);
    EXPECT_EQ(b.ActionOf(Key::Up), Action::Jump) << "the arrow, as a second way";
    EXPECT_EQ(b.Describe(Action::Jump), "W / Up");
    EXPECT_EQ(b.Describe(Action::Hoverboard), "Space");

    ASSERT_TRUE(b.Bind(Action::Jump, Key::Space));
    EXPECT_EQ(b.KeyOf(Action::Jump), Key::Space);
    EXPECT_EQ(b.KeyOf(Action::Hoverboard), Key::W) << "the two swapped";
    EXPECT_EQ(b.ActionOf(Key::W), Action::Hoverboard);

    // Up was only Jump's second way, not its bound key, so nothing is swapped here: Jump keeps
    // Space and just loses the arrow.
    ASSERT_TRUE(b.Bind(Action::Pause, Key::Up));
    EXPECT_EQ(b.ActionOf(Key::Up), Action::Pause) << "a bound arrow plays its binding";
    EXPECT_EQ(b.Describe(Action::Jump), "Space") << "no longer shows the arrow it lost";

    // A refused Bind must also leave the bindings alone, which is why Left is checked to be on A
    // still after the loop.
    for (Key reserved : {Key::Escape, Key::F12, Key::Enter, Key::Backspace, Key::PadStart})
        EXPECT_FALSE(b.Bind(Action::Left, reserved)) << KeyName(reserved);
    EXPECT_EQ(b.KeyOf(Action::Left), Key::A);

    // The gamepad lookup takes no bindings, so the rebinding above cannot reach it. A keyboard key
    // has no action there, even A, which is bound to Left.
    EXPECT_EQ(ActionOfPad(Key::PadA), Action::Jump);
    EXPECT_EQ(ActionOfPad(Key::PadDown), Action::Roll);
    EXPECT_EQ(ActionOfPad(Key::PadX), Action::Hoverboard);
    EXPECT_EQ(ActionOfPad(Key::PadStart), Action::Pause);
    EXPECT_EQ(ActionOfPad(Key::A), std::nullopt);
}

TEST(KeyBindings, WrittenBindingsReadBackTheSame) {
    test::Harness h;
    KeyBindings b = KeyBindings::Defaults();
    b.Bind(Action::Left, Key::J);
    b.Bind(Action::Roll, Key::Left);
    b.Write(h.prefs());
    EXPECT_EQ(KeyBindings::Read(h.prefs(), &h.log()), b);
    // A name that could not be read back would fall to a default and be logged, so the empty log
    // shows that each written name was accepted.
    EXPECT_TRUE(h.lines.empty());
    for (const char* key : {"settings.keyLeft", "settings.keyRoll", "settings.keyPause"})
        EXPECT_TRUE(FindStoredKey(key)) << key << " is in the registry";
}

TEST(ComfortSettings, EachChangeIsStoredTracedAndAnnouncedOnce) {
    test::Harness h;
    test::ScratchDir dir;
    // The trace has to be open, and the text size stored, before the component is built: the
    // "loaded" event expected first below is written as the settings start.
    h.engine().trace().Open(dir / "trace.jsonl");
    h.prefs().SetInt("settings.textSize", 150);
    ComfortSettings* settings = nullptr;
    h.engine().Build([&] {
        settings = &h.engine().CreateObject("ComfortSettings").AddComponent<ComfortSettings>();
    });
    ASSERT_EQ(ComfortSettings::instance, settings);
    EXPECT_EQ(CurrentComfort().textSize, 150) << "read at its start";
    std::vector<ComfortSetting> heard;
    // Connected after the build, so the load itself is not heard. Declared after the vector it
    // fills, so it is disconnected before that vector is destroyed.
    const ScopedConnection listening =
        settings->changed().Connect([&heard](ComfortSetting s) { heard.push_back(s); });

    // 130 leaves the volume at the 100 it already has, which makes it no change: nothing is
    // announced, written or traced.
    settings->SetMusicVolume(130);
    settings->SetMusicVolume(100);  // already so
    settings->SetEffectsVolume(30);
    settings->SetReducedMotion(true);
    // The refused 110 leaves 150 in place, so the next size after it wraps round to 100, and
    // TextSize is heard once for the two calls.
    settings->SetTextSize(110);  // not one of the three
    settings->SetTextSize(settings->values().NextTextSize());
    settings->SetLeftHanded(true);
    settings->SetHighContrast(true);
    EXPECT_TRUE(settings->Bind(Action::Jump, Key::K));
    EXPECT_FALSE(settings->Bind(Action::Jump, Key::Escape));

    EXPECT_EQ(heard, (std::vector<ComfortSetting>{
                         ComfortSetting::EffectsVolume, ComfortSetting::ReducedMotion,
                         ComfortSetting::TextSize, ComfortSetting::LeftHanded,
                         ComfortSetting::HighContrast, ComfortSetting::Bindings}));
    // The fallback of -1 is no valid volume, so getting it back proves the key is absent and not
    // merely stored at its default.
    EXPECT_EQ(h.prefs().GetInt("settings.musicVolume", -1), -1) << "never changed, never written";
    EXPECT_EQ(h.prefs().GetInt("settings.effectsVolume"), 30);
    EXPECT_EQ(h.prefs().GetInt("settings.textSize"), 100) << "150 comes round to 100";
    EXPECT_EQ(h.prefs().GetInt("settings.reducedMotion"), 1);
    EXPECT_EQ(h.prefs().GetString("settings.keyJump"), "k");
    EXPECT_EQ(ReadComfort(h.prefs(), nullptr), settings->values()) << "what a restart reads";

    const auto events = test::Events(test::ReadTrace(dir / "trace.jsonl"), "comfort");
    // The six announced changes and the load make seven; the calls that changed nothing leave no
    // event.
    ASSERT_EQ(events.size(), 7u) << "loaded, then one per change";
    EXPECT_EQ(events[0]["changed"], "loaded");
    EXPECT_EQ(events[0]["textSize"], 150);
    EXPECT_EQ(events[1]["changed"], "effectsVolume");
    EXPECT_EQ(events[1]["effectsVolume"], 30);
    // An event carries the other settings too, not just the one that changed: this one is for the
    // bindings yet also shows leftHanded, set two changes earlier.
    EXPECT_EQ(events.back()["changed"], "bindings");
    EXPECT_EQ(events.back()["keyJump"], "k");
    EXPECT_EQ(events.back()["leftHanded"], true);
}

// The renderer poses the figures by the reduced-motion setting it finds in the engine's context:
// the stored value at the start, then each change.
TEST(ComfortSettings, TheFiguresHearOfReducedMotion) {
    test::Harness h;
    h.prefs().SetInt("settings.reducedMotion", 1);
    ComfortSettings* settings = nullptr;
    h.engine().Build([&] {
        settings = &h.engine().CreateObject("ComfortSettings").AddComponent<ComfortSettings>();
    });
    // No frame is stepped between a change and its check, so the setter itself has to update the
    // engine's context before it returns. Going off and then on again covers both directions.
    EXPECT_TRUE(h.engine().Context<FigureMotion>().reduced);
    settings->SetReducedMotion(false);
    EXPECT_FALSE(h.engine().Context<FigureMotion>().reduced);
    settings->SetReducedMotion(true);
    EXPECT_TRUE(h.engine().Context<FigureMotion>().reduced);
}

}  // namespace
}  // namespace dl
