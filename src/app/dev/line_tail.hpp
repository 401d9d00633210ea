#pragma once
// The last few lines of a stream (the log, the trace's events) for the developer dialog. Each
// line keeps at most kWidth characters; once warm, adding a line allocates nothing.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dl::app {

class LineTail {
  public:
    static constexpr std::size_t kLines = 8;
    static constexpr std::size_t kWidth = 200;

    void Add(std::string_view line);
    [[nodiscard]] std::size_t count() const noexcept { return count_; }
    // The lines kept, oldest first, one per row, into `out` (its storage is reused).
    void Join(std::string& out) const;

  private:
    std::array<std::string, kLines> lines_;
    std::size_t next_ = 0, count_ = 0;
};

}  // namespace dl::app
