// Opening addresses on the desktop: xdg-open, started with an argument vector.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/services/url_opener.hpp"

extern char** environ;

namespace dl::services {

std::unique_ptr<UrlOpener> MakeSystemUrlOpener() { return std::make_unique<XdgOpenUrlOpener>(); }

XdgOpenUrlOpener::~XdgOpenUrlOpener() {
    // Leave running openers alone (the browser may live on); just collect those already done.
    ReapFinished();
}

bool XdgOpenUrlOpener::Open(std::string_view address) {
    ReapFinished();
    if (!IsWebAddress(address)) return false;
    // argv needs writable, null-terminated strings, and a string_view need not end in a null, so
    // both are copied; the copies only have to outlive the spawn call.
    std::string program = program_;
    std::string url(address);
    char* argv[] = {program.data(), url.data(), nullptr};
    pid_t pid = 0;
    const int rc = program_.find('/') == std::string::npos
                       ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                       : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

void XdgOpenUrlOpener::ReapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs; its pid or an error both mean there is
        // nothing left to wait for, so the entry goes.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

std::vector<int> XdgOpenUrlOpener::WaitForAll() {
    std::vector<int> statuses;
    for (pid_t pid : children_) {
        int status = 0;
        pid_t got;
        // A signal can interrupt the wait before the child ends, so the wait starts over.
        do {
            got = waitpid(pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        // -1 stands for a child ended by a signal or a wait that failed.
        statuses.push_back(got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    children_.clear();
    return statuses;
}

}  // namespace dl::services
