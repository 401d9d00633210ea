#pragma once
// The service's clock: this machine's, set by the database's clock where the database has one.
// Processes on many machines share a PostgreSQL board; a worker whose clock ran a minute ahead
// would see every lease as run out and take the jobs the others are replaying (their verdicts
// thrown away, the runs refused once their attempts are used up), and serve processes would
// disagree on when the day ends. Set again every `resync` seconds.
#include <functional>
#include <mutex>

#include "server/store.hpp"

namespace dl::server {

class SharedClock {
  public:
    SharedClock(Store& store, std::function<double()> local, double resync = 60.0);
    // Unix seconds.
    [[nodiscard]] double Now();

  private:
    Store& store_;
    std::function<double()> local_;
    double resync_;
    std::mutex mutex_;
    double offset_ = 0.0;  // the database's clock less this machine's
    double lastAsked_ = 0.0;
    bool asked_ = false;
};

}  // namespace dl::server
