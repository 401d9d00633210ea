#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/scheduler.hpp"

namespace dl {
namespace {

using detail::PointerIndex;

// Against a map, through a long mix of sets and erases over a few hundred keys packed together
// (so that their homes collide and runs wrap around the table's end), from a table small enough to
// grow several times: every key finds its number or none, null included.
TEST(PointerIndex, KeepsWhatAMapKeepsThroughSetsAndErases) {
    static char keys[512];
    PointerIndex index(8);
    std::map<const void*, std::uint32_t> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const std::size_t k = random() % (sizeof keys + 1);
        const void* key = k == sizeof keys ? nullptr : &keys[k & ~std::size_t{15}] + (k % 3);
        if (random() % 3 == 0) {
            index.Erase(key);
            expected.erase(key);
        } else {
            const auto value = static_cast<std::uint32_t>(random() % 1000);
            index.Set(key, value);
            expected[key] = value;
        }
        if (step % 97 == 0) {
            ASSERT_EQ(index.size(), expected.size()) << "step " << step;
            for (std::size_t j = 0; j <= sizeof keys; ++j) {
                const void* probe = j == sizeof keys ? nullptr : &keys[j];
                const auto it = expected.find(probe);
                ASSERT_EQ(index.Find(probe),
                          it == expected.end() ? PointerIndex::kNone : it->second)
                    << "step " << step << ", key " << j;
            }
        }
    }
}

}  // namespace
}  // namespace dl
