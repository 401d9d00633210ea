#pragma once
// Every size, rate and time the service allows, with the defaults `serve` starts with. Each can be
// changed on the command line (see main.cpp).
#include <cstddef>

namespace dl::server {

struct Limits {
    // A five-minute run's recording is a few KB; nothing honest comes near this.
    std::size_t maxBodyBytes = 64 * 1024;
    int runsPerPlayerPerDay = 100;
    // Requests a minute, per bearer token and per client address (429 with Retry-After past it).
    int requestsPerMinutePerToken = 120;
    int requestsPerMinutePerAddress = 600;
    // New players a minute from one address.
    int playersPerMinutePerAddress = 10;
    // A replay stops here: a run that has not ended after this much game time is refused.
    double verifyGameSeconds = 2.0 * 3600.0;
    // And after this much wall time of one worker, whatever the game time.
    double verifyWallSeconds = 10.0;
    // Yesterday's track is still accepted this long after midnight UTC.
    int graceSeconds = 2 * 3600;
    // A leased job that is not finished by then goes back to the queue (its worker died).
    int leaseSeconds = 60;
    // A job whose worker died this many times is rejected rather than tried again.
    int maxAttempts = 3;
    int maxNameCodePoints = 20;
    int maxLeaderboardLimit = 100;
    // A client that sends nothing for this long is dropped.
    int readTimeoutSeconds = 5;
};

}  // namespace dl::server
