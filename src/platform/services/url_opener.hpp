#pragma once
// Opening an external address (the store page, the privacy policy) in the browser. On the
// desktop the address goes to `xdg-open` as one argument of an argument vector, never through a
// shell, and only web addresses are passed on. Headless runs and tests use the recording twin,
// which opens nothing.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dl::services {

// http:// or https:// followed by a host, with no spaces or control characters.
[[nodiscard]] bool IsWebAddress(std::string_view address) noexcept;

class UrlOpener {
  public:
    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    virtual ~UrlOpener() = default;

    // False when the address is refused or nothing could be started.
    virtual bool Open(std::string_view address) = 0;
};

class XdgOpenUrlOpener final : public UrlOpener {
  public:
    // `program` is looked up on PATH when it has no slash.
    explicit XdgOpenUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~XdgOpenUrlOpener() override;

    bool Open(std::string_view address) override;
    // Waits for every opener started so far to finish; their exit statuses, in start order.
    std::vector<int> WaitForAll();

  private:
    void ReapFinished();

    std::string program_;
    std::vector<pid_t> children_;
};

// The platform's own: xdg-open on the desktop, a new browser tab on the web.
[[nodiscard]] std::unique_ptr<UrlOpener> MakeSystemUrlOpener();

class RecordingUrlOpener final : public UrlOpener {
  public:
    bool Open(std::string_view address) override;
    [[nodiscard]] const std::vector<std::string>& opened() const noexcept { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace dl::services
