#pragma once
// Talking to a web service without holding up the frame: a request is sent now and its answer
// handed back on the game's own thread, from Poll() (once a frame), never from another thread.
// The desktop sends on a thread of its own (cpp-httplib), the browser through fetch; headless
// runs and tests use the scripted twin, which answers from a handler or not at all (offline).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dl::services {

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // http:// or https://
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    double timeoutSeconds = 10.0;
};

struct HttpResponse {
    int status = 0;  // 0: no answer (offline, refused, timed out); `error` says why
    std::string body;
    std::string error;
    std::vector<std::pair<std::string, std::string>> headers;
};

class HttpClient {
  public:
    using Done = std::function<void(const HttpResponse&)>;
    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    virtual ~HttpClient() = default;

    virtual void Send(HttpRequest request, Done done) = 0;
    // Hands out the answers that have come since the last call.
    virtual void Poll() = 0;
};

// The twin: each request is answered by `handler` at the next Poll, or, with none, not answered
// at all (status 0, "offline"). Every request is kept for the tests to read.
class ScriptedHttpClient final : public HttpClient {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void Send(HttpRequest request, Done done) override;
    void Poll() override;
    [[nodiscard]] const std::vector<HttpRequest>& sent() const noexcept { return sent_; }

  private:
    Handler handler_;
    std::vector<HttpRequest> sent_;
    std::deque<std::pair<HttpRequest, Done>> waiting_;
};

// The platform's own: a thread and cpp-httplib on the desktop, fetch in a browser.
[[nodiscard]] std::unique_ptr<HttpClient> OpenHttpClient();

}  // namespace dl::services
