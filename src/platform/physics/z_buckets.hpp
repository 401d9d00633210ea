#pragma once
// The broadphase of a lane-aligned track: bodies bucketed by the stretch of z they cover. The
// track runs along z for ever, so the buckets wrap around (a body lands in cell mod kBuckets);
// bodies far apart may share a bucket, which only costs a candidate that the exact test drops.
// A body longer than kWideCells cells is kept on a list of its own that every query returns.
// Internal to the physics module.
#include <array>
#include <cstdint>
#include <vector>

namespace dl::physics::detail {

class ZBuckets {
  public:
    static constexpr float kCell = 8.0f;
    static constexpr int kBuckets = 256;
    static constexpr int kWideCells = 16;

    ZBuckets();

    // Places the body (by slot) over [minZ, maxZ], or moves it there.
    void Place(std::uint32_t slot, float minZ, float maxZ);
    void Remove(std::uint32_t slot);
    // The slots of every body whose stretch may meet [minZ, maxZ], sorted and each once. False
    // (and `out` untouched) when the stretch is too long to answer better than "all of them".
    [[nodiscard]] bool Query(float minZ, float maxZ, std::vector<std::uint32_t>& out) const;

  private:
    struct Entry {
        bool placed = false;
        bool wide = false;
        std::int64_t lo = 0;
        std::int64_t hi = 0;
    };
    // Cells [lo, hi] of a stretch, or false when it is too long (or not finite) for the buckets.
    [[nodiscard]] static bool Cells(float minZ, float maxZ, std::int64_t limit, std::int64_t& lo,
                                    std::int64_t& hi);
    [[nodiscard]] static std::size_t Bucket(std::int64_t cell) noexcept;
    void Unlink(std::uint32_t slot, const Entry& e);

    std::vector<Entry> entries_;  // by slot
    std::array<std::vector<std::uint32_t>, kBuckets> buckets_;
    std::vector<std::uint32_t> wide_;
};

}  // namespace dl::physics::detail
