#include "platform/callback.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace dl {
namespace {

TEST(Callback, CallsWhatItWasGivenSmallOrLarge) {
    int small = 0;
    std::array<int, 64> big{};  // well past the in-place room: goes to a recycled block
    big[63] = 5;
    std::string said;
    Callback a = [&small] { ++small; };
    Callback b = [big, &said] { said = std::to_string(big[63]); };
    a();
    a();
    b();
    EXPECT_EQ(small, 2);
    EXPECT_EQ(said, "5");
}

TEST(Callback, CopiesAndMovesKeepTheirOwnState) {
    // A counter owned by the callable: a copy counts on its own, a move takes it along.
    for (const bool large : {false, true}) {
        auto count = std::make_shared<int>(0);
        std::array<char, 100> padding{};
        Callback original = large ? Callback([count, padding] {
            ++*count;
            (void)padding;
        })
                                  : Callback([count] { ++*count; });
        Callback copy = original;
        copy();
        original();
        EXPECT_EQ(*count, 2) << "large " << large;
        EXPECT_EQ(count.use_count(), 3) << "large " << large;  // ours, original's, copy's

        Callback moved = std::move(original);
        EXPECT_FALSE(original) << "large " << large;  // NOLINT: checking the moved-from state
        moved();
        EXPECT_EQ(*count, 3) << "large " << large;
        EXPECT_EQ(count.use_count(), 3) << "large " << large;

        copy = moved;  // replaces the old copy's callable, released at once
        EXPECT_EQ(count.use_count(), 3) << "large " << large;
        copy = Callback();
        moved = Callback();
        EXPECT_EQ(count.use_count(), 1) << "large " << large;  // nothing leaked
    }
}

TEST(Callback, AnEmptyOneDoesNothing) {
    Callback none;
    EXPECT_FALSE(none);
    none();  // no throw, no crash
    Callback some = [] {};
    EXPECT_TRUE(some);
}

}  // namespace
}  // namespace dl
