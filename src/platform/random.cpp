/*
 * Maps the generator's 32-bit draws to integer and float ranges; the float range goes through
 * Value and takes one draw.
 */
#include "platform/random.hpp"

namespace dl {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Subtracted in 64 bits because the distance between two ints can overflow an int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    std::uint32_t draw = 0;
    // For a span of 6 the limit is 4294967292, so the top four values are drawn again.
    do {
        draw = static_cast<std::uint32_t>(gen_());
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + draw % span);
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(gen_()) / static_cast<double>(UINT32_MAX));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace dl
