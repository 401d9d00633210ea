// Answers reach the game on its own thread, at Poll, and never before; a service that is not
// there is an answer too (status 0), not a hang.
#include "platform/services/http_client.hpp"

#include <gtest/gtest.h>
#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

#include <chrono>
#include <thread>

namespace dl::services {
namespace {

TEST(ScriptedHttp, AnswersComeAtThePollAfterTheSendAndOfflineWithoutAHandler) {
    ScriptedHttpClient client;
    std::vector<int> statuses;
    client.Send({"GET", "http://board/v1/daily", {}, "", "application/json", 5},
                [&](const HttpResponse& r) {
                    statuses.push_back(r.status);
                    EXPECT_EQ(r.error, "offline");
                });
    EXPECT_TRUE(statuses.empty());
    client.Poll();
    EXPECT_EQ(statuses, std::vector<int>{0});
    client.SetHandler([](const HttpRequest& request) {
        return HttpResponse{200, request.url, "", {}};
    });
    client.Send(
        {"GET", "http://board/a", {}, "", "application/json", 5}, [&](const HttpResponse& r) {
            statuses.push_back(r.status);
            // A request sent from an answer waits for the next Poll.
            client.Send({"GET", "http://board/b", {}, "", "application/json", 5},
                        [&](const HttpResponse& again) { statuses.push_back(again.status + 1); });
        });
    client.Poll();
    EXPECT_EQ(statuses, (std::vector<int>{0, 200}));
    client.Poll();
    EXPECT_EQ(statuses, (std::vector<int>{0, 200, 201}));
    ASSERT_EQ(client.sent().size(), 3u);
    EXPECT_EQ(client.sent()[2].url, "http://board/b");
}

#ifndef __EMSCRIPTEN__
// Polls until `done` or a few seconds pass; the answers of a real socket take real time.
template <typename F>
void PollUntil(HttpClient& client, F&& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::yield();
    }
}

TEST(NativeHttp, SendsOnItsOwnThreadAndAnswersOnThePollingOne) {
    httplib::Server server;
    server.Post("/echo", [](const httplib::Request& in, httplib::Response& out) {
        out.set_content(in.get_header_value("Authorization") + "|" + in.body, "text/plain");
        out.status = 202;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    auto client = OpenHttpClient();
    const auto me = std::this_thread::get_id();
    std::optional<HttpResponse> answer;
    HttpRequest request{"POST",
                        "http://127.0.0.1:" + std::to_string(port) + "/echo",
                        {{"Authorization", "Bearer t"}},
                        "run bytes",
                        "application/octet-stream",
                        5};
    client->Send(request, [&](const HttpResponse& r) {
        EXPECT_EQ(std::this_thread::get_id(), me);
        answer = r;
    });
    PollUntil(*client, [&] { return answer.has_value(); });
    server.stop();
    serving.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 202);
    EXPECT_EQ(answer->body, "Bearer t|run bytes");

    // Nobody listens there now: an answer all the same, saying so.
    std::optional<HttpResponse> refused;
    client->Send({"GET", "http://127.0.0.1:" + std::to_string(port) + "/", {}, "", "", 2},
                 [&](const HttpResponse& r) { refused = r; });
    PollUntil(*client, [&] { return refused.has_value(); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
}

#endif

}  // namespace
}  // namespace dl::services
