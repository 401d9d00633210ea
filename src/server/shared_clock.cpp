#include "server/shared_clock.hpp"

#include <exception>

namespace dl::server {

SharedClock::SharedClock(Store& store, std::function<double()> local, double resync)
    : store_(store), local_(std::move(local)), resync_(resync) {}

double SharedClock::Now() {
    const double local = local_();
    std::lock_guard lock(mutex_);
    if (!asked_ || local - lastAsked_ >= resync_ || local < lastAsked_) {
        asked_ = true;
        lastAsked_ = local;
        try {
            // The answer came some time between the two readings of this clock: take the middle.
            if (const auto remote = store_.DatabaseNow()) {
                offset_ = *remote - (local + local_()) / 2.0;
            }
        } catch (const std::exception&) {
            // The database did not answer: keep the offset it gave last, and ask again later.
        }
    }
    return local + offset_;
}

}  // namespace dl::server
