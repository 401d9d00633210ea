#pragma once
// The service on a socket: cpp-httplib's thread pool hands each request to Service::Handle. TLS
// is a reverse proxy's job (docs/SERVER.md).
#include <atomic>
#include <string>

#include "server/service.hpp"

namespace dl::server {

// Serves until `stop` turns true (checked a few times a second); false when it cannot listen.
// Port 0 takes any free port; `bound` (if given) is told the port once it listens.
bool Serve(Service& service, const std::string& host, int port, const std::atomic<bool>& stop,
           int threads, std::string& error, std::atomic<int>* bound = nullptr);

}  // namespace dl::server
