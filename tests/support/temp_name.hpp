#pragma once
// A name for a test's temporary file or folder that no other test process picks, even one run at
// the same moment. The process id alone is not one: under node every process is number 42.
#include <atomic>
#include <chrono>
#include <random>
#include <string>

namespace dl::test {

// "<prefix><random>-<nanoseconds since the epoch>-<count in this process>"
inline std::string UniqueTempName(const std::string& prefix) {
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return prefix + std::to_string(entropy()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
           std::to_string(++counter);
}

}  // namespace dl::test
