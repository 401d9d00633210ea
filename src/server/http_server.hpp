#pragma once
// The service on a socket: cpp-httplib's thread pool hands each request to Service::Handle. TLS
// is a reverse proxy's job (docs/SERVER.md).
#include <atomic>
#include <string>

#include "server/service.hpp"

namespace dl::server {

// Serves until `stop` turns true (checked a few times a second); false when it cannot listen.
bool Serve(Service& service, const std::string& host, int port, const std::atomic<bool>& stop,
           int threads, std::string& error);

}  // namespace dl::server
