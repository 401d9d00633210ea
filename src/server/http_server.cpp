/*
 * Copies each HTTP request into the service's own request type, passes it to the handler on a pool
 * thread and copies the answer back. The socket is bound before listening, so the caller can learn
 * the port first. The calling thread then blocks in the listen loop, while a second thread polls
 * the stop flag and ends that loop.
 */
#include "server/http_server.hpp"

#include <httplib.h>

#include <thread>

#include "server/log.hpp"

namespace dl::server {

bool Serve(Service& service, const std::string& host, int port, const std::atomic<bool>& stop,
           int threads, std::string& error, std::atomic<int>* bound) {
    httplib::Server server;
    const Limits& limits = service.limits();
    // A body past the limit is refused before it is read whole; a slow client is dropped.
    server.set_payload_max_length(limits.maxBodyBytes + 1);
    server.set_read_timeout(limits.readTimeoutSeconds, 0);
    server.set_write_timeout(limits.readTimeoutSeconds, 0);
    server.set_keep_alive_timeout(limits.readTimeoutSeconds);
    // httplib takes ownership of the returned pool and deletes it when listening ends.
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    const auto handle = [&service](const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        for (const auto& [key, value] : in.params) request.query.emplace(key, value);
        request.authorization = in.get_header_value("Authorization");
        request.body = in.body;
        request.remote = in.remote_addr;
        const Response response = service.Handle(request);
        out.status = response.status;
        for (const auto& [key, value] : response.headers) out.set_header(key, value);
        out.set_content(response.body, response.contentType);
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Patch(".*", handle);
    // httplib calls this for error statuses, including those the service answered itself, so a
    // body already set is left alone.
    server.set_error_handler([](const httplib::Request&, httplib::Response& out) {
        if (!out.body.empty()) return;
        const std::string why =
            out.status == 413 ? "the body is too large" : "the request was refused";
        out.set_content("{\"error\":\"" + why + "\"}", "application/json");
    });
    const int at =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (at <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    if (bound) *bound = at;
    // Said once bound, so that whoever started it on port 0 learns where it is.
    LogLine("info", "listening", {{"host", host}, {"port", at}});
    // Lets the watcher end when listening stops by itself; without it the join below would wait
    // until someone set the stop flag.
    std::atomic<bool> ended{false};
    std::thread watcher([&] {
        while (!stop && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.stop();
    });
    const bool served = server.listen_after_bind();
    ended = true;
    watcher.join();
    if (!served && !stop) error = "the listening socket failed";
    // A requested stop counts as success, whatever the listen loop returned.
    return served || stop;
}

}  // namespace dl::server
