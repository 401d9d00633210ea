// The desktop's client: one thread sends the requests in turn with cpp-httplib and queues the
// answers for Poll. The game makes a handful of requests a run, so one thread is plenty.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/services/http_client.hpp"

namespace dl::services {

namespace {

HttpResponse SendNow(const HttpRequest& request) {
    HttpResponse response;
    // scheme://host[:port] and the path after it.
    const auto schemeEnd = request.url.find("://");
    const auto pathStart =
        schemeEnd == std::string::npos ? std::string::npos : request.url.find('/', schemeEnd + 3);
    const std::string origin = request.url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : request.url.substr(pathStart);
    try {
        httplib::Client client(origin);
        if (!client.is_valid()) {
            response.error = "not an address this client can reach: " + origin;
            return response;
        }
        // Whole seconds only: 2.9 becomes 2. Each phase gets this limit separately.
        const auto whole = static_cast<time_t>(request.timeoutSeconds);
        client.set_connection_timeout(whole, 0);
        client.set_read_timeout(whole, 0);
        client.set_write_timeout(whole, 0);
        httplib::Headers headers;
        for (const auto& [key, value] : request.headers) headers.emplace(key, value);
        // Any method other than POST and PATCH goes out as GET, without the body.
        httplib::Result result =
            request.method == "POST" ? client.Post(path, headers, request.body, request.contentType)
            : request.method == "PATCH"
                ? client.Patch(path, headers, request.body, request.contentType)
                : client.Get(path, headers);
        // No answer came: status stays 0 and only the error is filled in.
        if (!result) {
            response.error = httplib::to_string(result.error());
            return response;
        }
        response.status = result->status;
        response.body = result->body;
        for (const auto& [key, value] : result->headers) response.headers.emplace_back(key, value);
    } catch (const std::exception& failure) {
        response.error = failure.what();
    }
    return response;
}

class ThreadHttpClient final : public HttpClient {
  public:
    ThreadHttpClient() : worker_([this] { Work(); }) {}
    // The flag is set under the lock so the worker cannot miss it between testing its condition
    // and going to sleep. The join waits for a request already being sent; queued requests are
    // dropped and undelivered answers discarded.
    ~ThreadHttpClient() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void Send(HttpRequest request, Done done) override {
        {
            std::lock_guard lock(mutex_);
            queued_.emplace_back(std::move(request), std::move(done));
        }
        wake_.notify_all();
    }

    void Poll() override {
        std::deque<std::pair<HttpResponse, Done>> ready;
        {
            std::lock_guard lock(mutex_);
            // Swapped out so the callbacks run without the lock: one that calls Send would
            // otherwise lock the same mutex twice on this thread.
            ready.swap(answered_);
        }
        for (auto& [response, done] : ready) {
            if (done) done(response);
        }
    }

  private:
    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            if (stopping_) return;
            auto [request, done] = std::move(queued_.front());
            queued_.pop_front();
            // Released while the request is on the network, so Send and Poll on the game's thread
            // do not wait for it.
            lock.unlock();
            HttpResponse response = SendNow(request);
            lock.lock();
            answered_.emplace_back(std::move(response), std::move(done));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<std::pair<HttpRequest, Done>> queued_;
    std::deque<std::pair<HttpResponse, Done>> answered_;
    // Declared last because the thread starts in the constructor and uses the members above at
    // once.
    std::thread worker_;
};

}  // namespace

std::unique_ptr<HttpClient> OpenHttpClient() { return std::make_unique<ThreadHttpClient>(); }

}  // namespace dl::services
