#pragma once
// The one seeded random source of the game. Our own mapping from the generator's output to ranges,
// because the standard distributions differ between library implementations and a seeded run must
// replay the same everywhere.
#include <cstdint>
#include <random>

namespace dl {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed), seed_(seed) {}

    void Seed(std::uint32_t seed) {
        gen_.seed(seed);
        seed_ = seed;
    }
    [[nodiscard]] std::uint32_t seed() const noexcept { return seed_; }

    // An integer in [min, max); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included.
    float Range(float min, float max);
    // A float in [0, 1].
    float Value();

  private:
    std::mt19937 gen_;
    std::uint32_t seed_;
};

}  // namespace dl
