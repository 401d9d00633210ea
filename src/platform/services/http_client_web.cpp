// The browser's client: fetch, whose promise calls back into the game with the answer; the answer
// waits in a queue for Poll like the desktop's.
#include <emscripten.h>

#include <deque>
#include <unordered_map>

#include "platform/services/http_client.hpp"

namespace dl::services {

namespace {

class FetchHttpClient;
// The script's answer comes back through a plain C function with no object to go to, so the client
// made last is kept here. Null means no client is alive and the answer is dropped.
FetchHttpClient* current = nullptr;

// A JSON string of `text` (header names and values are the game's own, but a quote must not end
// the string early).
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // JSON.parse refuses raw control characters inside a string, so they are left out. Without
        // the unsigned cast, UTF-8 bytes from 0x80 up could be negative and be lost too.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// clang-format off
EM_JS(void, dashline_fetch, (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength, double timeoutSeconds), {
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)) };
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    const controller = new AbortController();
    init.signal = controller.signal;
    const timer = setTimeout(() => controller.abort(), timeoutSeconds * 1000);
    const answer = (status, text, error) => {
        clearTimeout(timer);
        const t = stringToNewUTF8(text), e = stringToNewUTF8(error);
        Module._dashline_fetched(id, status, t, e);
        _free(t);
        _free(e);
    };
    fetch(UTF8ToString(url), init)
        .then(r => r.text().then(text => answer(r.status, text, "")))
        .catch(e => answer(0, "", String(e)));
});
// clang-format on

class FetchHttpClient final : public HttpClient {
  public:
    FetchHttpClient() { current = this; }
    ~FetchHttpClient() override {
        // A client made later may have taken over the pointer; the older one must not clear it.
        if (current == this) current = nullptr;
    }

    void Send(HttpRequest request, Done done) override {
        const int id = ++last_;
        std::string headers = "{\"Content-Type\":" + Quoted(request.contentType);
        for (const auto& [key, value] : request.headers)
            headers += "," + Quoted(key) + ":" + Quoted(value);
        headers += "}";
        pending_.emplace(id, std::move(done));
        // The script copies the strings and slices the body out of the heap before this call
        // returns, so the pointers need to last only that long.
        dashline_fetch(id, request.method.c_str(), request.url.c_str(), headers.c_str(),
                       request.body.data(), static_cast<int>(request.body.size()),
                       request.timeoutSeconds);
    }

    void Poll() override {
        // Emptying the queue first lets a callback send or poll again without changing the deque
        // under this loop.
        auto ready = std::move(answered_);
        answered_.clear();
        for (auto& [done, response] : ready) {
            if (done) done(response);
        }
    }

    void Answer(int id, HttpResponse response) {
        const auto it = pending_.find(id);
        // The first answer erases its entry, so a second one for the same id is ignored.
        if (it == pending_.end()) return;
        answered_.emplace_back(std::move(it->second), std::move(response));
        pending_.erase(it);
    }

  private:
    int last_ = 0;
    std::unordered_map<int, Done> pending_;
    std::deque<std::pair<Done, HttpResponse>> answered_;
};

}  // namespace

std::unique_ptr<HttpClient> OpenHttpClient() { return std::make_unique<FetchHttpClient>(); }

}  // namespace dl::services

extern "C" EMSCRIPTEN_KEEPALIVE void dashline_fetched(int id, int status, const char* body,
                                                      const char* error) {
    if (!dl::services::current) return;
    dl::services::HttpResponse response;
    // An HTTP error such as 404 keeps its status with an empty error; a failed or timed-out fetch
    // gives status 0 and the error text.
    response.status = status;
    // Both strings are valid only during this call: the script frees them as soon as it returns.
    response.body = body;
    response.error = error;
    dl::services::current->Answer(id, std::move(response));
}
