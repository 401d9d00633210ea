/*
 * Keeps the newest lines in a ring: Add overwrites the slot at next_, and Join reads count_ slots
 * from the oldest.
 */
#include "app/dev/line_tail.hpp"

#include <algorithm>

namespace dl::app {

void LineTail::Add(std::string_view line) {
    std::string& slot = lines_[next_];
    slot.assign(line.substr(0, kWidth));
    if (line.size() > kWidth) slot += "...";
    // A line of its own on screen whatever it held.
    std::replace(slot.begin(), slot.end(), '\n', ' ');
    next_ = (next_ + 1) % kLines;
    count_ = std::min(count_ + 1, kLines);
}

void LineTail::Join(std::string& out) const {
    out.clear();
    // Adding kLines first keeps the unsigned subtraction from wrapping: next_ 3 and count_ 3 give
    // 8 % 8 = 0.
    const std::size_t first = (next_ + kLines - count_) % kLines;
    for (std::size_t i = 0; i < count_; ++i) {
        if (i) out += '\n';
        out += lines_[(first + i) % kLines];
    }
}

}  // namespace dl::app
