// The service on a real socket (loopback only): what reaches it before the API does — bodies too
// large, broken requests, clients that stall — is refused, and others are still served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "fake_verifier.hpp"
#include "server/http_server.hpp"

namespace dl::server {
namespace {

namespace fs = std::filesystem;

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dlhttp-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        store_ = OpenStore((dir_ / "board.sqlite").string());
        store_->Migrate();
        limits_.readTimeoutSeconds = 1;
        service_ =
            std::make_unique<Service>(*store_, verifier_, limits_, [] { return 1798977600.0; });
        thread_ = std::thread([this] {
            std::string error;
            Serve(*service_, "127.0.0.1", 0, stop_, 2, error, &port_);
        });
        while (port_ == 0) std::this_thread::yield();
    }
    void TearDown() override {
        stop_ = true;
        thread_.join();
        service_.reset();
        store_.reset();
        fs::remove_all(dir_);
    }

    int Connect() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_.load()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }
    // Sends `raw` and reads until the server closes or `most` bytes came.
    std::string Exchange(const std::string& raw, std::size_t most = 1 << 16) {
        const int fd = Connect();
        EXPECT_EQ(send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), static_cast<ssize_t>(raw.size()));
        std::string answer;
        char buffer[4096];
        ssize_t got = 0;
        while (answer.size() < most && (got = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, got);
        close(fd);
        return answer;
    }
    static int Status(const std::string& answer) {
        return answer.size() > 12 && answer.starts_with("HTTP/1.1 ")
                   ? std::stoi(answer.substr(9, 3))
                   : 0;
    }

    fs::path dir_;
    std::unique_ptr<Store> store_;
    testing::FakeVerifier verifier_;
    Limits limits_;
    std::unique_ptr<Service> service_;
    std::atomic<bool> stop_{false};
    std::atomic<int> port_{0};
    std::thread thread_;
};

TEST_F(HttpTest, RequestsReachTheApiAndBrokenOnesAreRefused) {
    EXPECT_EQ(Status(Exchange("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
              200);
    const std::string join = Exchange(
        "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Status(join), 201);
    EXPECT_NE(join.find("\"token\""), std::string::npos);
    std::string longPath = "GET /";
    longPath.append(20000, 'a');
    longPath += " HTTP/1.1\r\n\r\n";
    // Requests whose line or headers are broken: refused, or read past, but never queued.
    const std::string run = testing::FakeRun("2027-01-03", 5, 5, "h");
    const std::string length = std::to_string(run.size());
    const std::vector<std::string> broken{
        "NONSENSE\r\n\r\n",
        "POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\nConnection: close\r\n\r\n" +
            run,
        "POST /v1/runs HTTP/1.1\r\nAuthorization Bearer x\r\nContent-Length: " + length +
            "\r\nConnection: close\r\n\r\n" + run,
        "POST /v1/runs HTTP/1.1\r\nAuthorization: Bearer \x01\x02\r\nContent-Length: " + length +
            "\r\nConnection: close\r\n\r\n" + run,
        longPath,
    };
    for (const std::string& raw : broken) {
        const int status = Status(Exchange(raw));
        EXPECT_TRUE(status == 0 || status == 400 || status == 401 || status == 413 || status == 414)
            << status << " for " << raw.substr(0, 40);
    }
    EXPECT_EQ(store_->Pending(), 0);
    // A body over the limit is refused before the API sees it.
    const std::string big(limits_.maxBodyBytes + 100, 'x');
    const std::string answer = Exchange(
        "POST /v1/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t\r\nContent-Length: " +
        std::to_string(big.size()) + "\r\nConnection: close\r\n\r\n" + big);
    EXPECT_EQ(Status(answer), 413) << answer.substr(0, 200);
    // And the server is still there.
    EXPECT_EQ(Status(Exchange("GET /v1/daily HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
              200);
}

TEST_F(HttpTest, ClientsThatStallAreDroppedAndOthersAreServed) {
    // More stalled clients than the server has threads, each sending half a request.
    std::vector<int> stalled;
    for (int i = 0; i < 4; ++i) {
        stalled.push_back(Connect());
        const std::string half =
            "POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nabc";
        send(stalled.back(), half.data(), half.size(), MSG_NOSIGNAL);
    }
    // Served once the stalled ones time out (a second each at most, two at a time).
    EXPECT_EQ(Status(Exchange("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
              200);
    for (const int fd : stalled) {
        char byte = 0;
        EXPECT_LE(recv(fd, &byte, 1, 0), 1) << "the stalled connection was closed";
        close(fd);
    }
}

}  // namespace
}  // namespace dl::server
