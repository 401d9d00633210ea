/*
 * A table of sums checks that adding to a 32-bit balance stays between 0 and the largest int32.
 */
#include "core/balance.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace dl {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Balance, StopsAtTheEndsInsteadOfWrapping) {
    struct Case {
        std::int32_t balance;
        std::int64_t add;
        std::int32_t expected;
    };
    // -40 plus 10 gives 10, not 0: a negative balance counts as 0 before the sum.
    for (const Case& c : {Case{100, 37, 137}, Case{kMax, 1, kMax}, Case{kMax - 5, 10, kMax},
                          Case{2, -1, 1}, Case{0, -1, 0}, Case{-40, 10, 10},
                          Case{std::numeric_limits<std::int32_t>::min(), 1, 1}, Case{5, 0, 5}})
        EXPECT_EQ(AddToBalance(c.balance, c.add), c.expected) << c.balance << " + " << c.add;
}

}  // namespace
}  // namespace dl
