// Key names, as scripts and recordings write them.
#include "platform/input.hpp"

#include <gtest/gtest.h>

namespace dl {
namespace {

TEST(KeyNames, EveryKeyHasANameThatReadsBackAsIt) {
    // Walks the values from 0 up to Count, so a key added to the enum without a name fails here,
    // as does one whose name reads back as another key.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const auto key = static_cast<Key>(i);
        const std::string_view name = KeyName(key);
        EXPECT_NE(name, "unknown") << i;
        EXPECT_EQ(KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyFromName("F11"), Key::F11);
    EXPECT_EQ(KeyName(Key::Z), "z");
    EXPECT_FALSE(KeyFromName("f13"));
    EXPECT_FALSE(KeyFromName("ab"));
}

TEST(Input, ATakenPressIsGoneForTheFrameButTheKeyStaysHeld) {
    Input in;
    in.KeyDown(Key::Left);
    in.TakeKeyDown(Key::Left);
    EXPECT_FALSE(in.GetKeyDown(Key::Left));
    EXPECT_TRUE(in.GetKey(Key::Left));
    // Taking a press does not carry over: a different key pressed in the next frame is reported as
    // usual.
    in.BeginFrame();
    in.KeyDown(Key::Right);
    EXPECT_TRUE(in.GetKeyDown(Key::Right));
}

}  // namespace
}  // namespace dl
