#include "platform/physics/z_buckets.hpp"

#include <algorithm>
#include <cmath>

namespace dl::physics::detail {

namespace {
// Beyond this a float z no longer tells cells apart; such bodies are simply wide.
constexpr float kFarZ = 1e9f;
}  // namespace

ZBuckets::ZBuckets() {
    // Room for the most bodies one cell of track holds (a coin row over a train under a super
    // jump's coins), so a bucket does not grow the first time that comes, minutes into a run.
    for (auto& b : buckets_) b.reserve(64);
    entries_.reserve(8192);
    wide_.reserve(16);
}

bool ZBuckets::Cells(float minZ, float maxZ, std::int64_t limit, std::int64_t& lo,
                     std::int64_t& hi) {
    if (!(minZ >= -kFarZ && maxZ <= kFarZ && minZ <= maxZ)) return false;
    lo = static_cast<std::int64_t>(std::floor(minZ / kCell));
    hi = static_cast<std::int64_t>(std::floor(maxZ / kCell));
    return hi - lo < limit;
}

std::size_t ZBuckets::Bucket(std::int64_t cell) noexcept {
    const std::int64_t m = cell % kBuckets;
    return static_cast<std::size_t>(m < 0 ? m + kBuckets : m);
}

void ZBuckets::Unlink(std::uint32_t slot, const Entry& e) {
    if (e.wide) {
        std::erase(wide_, slot);
        return;
    }
    for (std::int64_t c = e.lo; c <= e.hi; ++c) std::erase(buckets_[Bucket(c)], slot);
}

void ZBuckets::Place(std::uint32_t slot, float minZ, float maxZ) {
    if (slot >= entries_.size()) entries_.resize(slot + 1);
    Entry& e = entries_[slot];
    std::int64_t lo = 0, hi = 0;
    const bool wide = !Cells(minZ, maxZ, kWideCells, lo, hi);
    if (e.placed && e.wide == wide && (wide || (e.lo == lo && e.hi == hi))) return;
    if (e.placed) Unlink(slot, e);
    e = {true, wide, lo, hi};
    if (wide) {
        wide_.push_back(slot);
        return;
    }
    for (std::int64_t c = lo; c <= hi; ++c) buckets_[Bucket(c)].push_back(slot);
}

void ZBuckets::Remove(std::uint32_t slot) {
    if (slot >= entries_.size() || !entries_[slot].placed) return;
    Unlink(slot, entries_[slot]);
    entries_[slot] = {};
}

bool ZBuckets::Query(float minZ, float maxZ, std::vector<std::uint32_t>& out) const {
    std::int64_t lo = 0, hi = 0;
    if (!Cells(minZ, maxZ, kBuckets, lo, hi)) return false;
    out.clear();
    out.insert(out.end(), wide_.begin(), wide_.end());
    for (std::int64_t c = lo; c <= hi; ++c) {
        const auto& b = buckets_[Bucket(c)];
        out.insert(out.end(), b.begin(), b.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

}  // namespace dl::physics::detail
