#include "platform/services/http_client.hpp"

namespace dl::services {

void ScriptedHttpClient::Send(HttpRequest request, Done done) {
    sent_.push_back(request);
    waiting_.emplace_back(std::move(request), std::move(done));
}

void ScriptedHttpClient::Poll() {
    // Answers sent while answering wait for the next Poll, as a real network's would.
    auto ready = std::move(waiting_);
    waiting_.clear();
    for (auto& [request, done] : ready) {
        HttpResponse response;
        if (handler_) {
            response = handler_(request);
        } else {
            response.error = "offline";
        }
        if (done) done(response);
    }
}

}  // namespace dl::services
