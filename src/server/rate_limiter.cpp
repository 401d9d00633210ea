/*
 * Refills each bucket lazily from the time since its last use, so no timer runs; one mutex guards
 * both the map and the sweep.
 */
#include "server/rate_limiter.hpp"

#include <algorithm>
#include <cmath>

namespace dl::server {

std::optional<int> RateLimiter::Take(const std::string& key, double now) {
    if (perMinute_ <= 0) return std::nullopt;
    const double capacity = perMinute_;
    const double perSecond = capacity / 60.0;
    std::lock_guard lock(mutex_);
    // Full buckets are forgotten once a minute, so a flood of addresses cannot grow the map
    // forever.
    if (now - lastSweep_ > 60.0) {
        std::erase_if(buckets_, [&](const auto& item) {
            return item.second.tokens + (now - item.second.at) * perSecond >= capacity;
        });
        lastSweep_ = now;
    }
    auto [it, added] = buckets_.try_emplace(key, Bucket{capacity, now});
    Bucket& bucket = it->second;
    if (!added) {
        bucket.tokens =
            std::min(capacity, bucket.tokens + std::max(0.0, now - bucket.at) * perSecond);
        // Never moves back, so an earlier `now` cannot earn the same seconds twice.
        bucket.at = std::max(bucket.at, now);
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return std::nullopt;
    }
    // At 30 a minute, 0.2 tokens left gives 0.8 / 0.5 = 1.6, rounded up to 2.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond)));
}

}  // namespace dl::server
