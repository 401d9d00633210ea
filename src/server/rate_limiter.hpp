#pragma once
// Token buckets keyed by a string (a bearer token's hash, a client address): each key may spend
// `perMinute` requests a minute, refilled smoothly. The clock is handed in, so tests drive it.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace dl::server {

class RateLimiter {
  public:
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
    // Spends one request of `key` at `now` (seconds). Empty when allowed; otherwise the whole
    // seconds to wait before the next one would be.
    [[nodiscard]] std::optional<int> Take(const std::string& key, double now);

  private:
    struct Bucket {
        double tokens = 0.0;
        double at = 0.0;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    double lastSweep_ = 0.0;
};

}  // namespace dl::server
