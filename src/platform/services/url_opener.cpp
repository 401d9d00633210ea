/*
 * Judges web addresses by their text alone; the recording opener lists those it accepts and starts
 * nothing.
 */
#include "platform/services/url_opener.hpp"

namespace dl::services {

bool IsWebAddress(std::string_view address) noexcept {
    std::string_view rest;
    if (address.starts_with("https://")) {
        rest = address.substr(8);
    } else if (address.starts_with("http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    // The scheme alone, or a third slash straight after it, is refused.
    if (rest.empty() || rest.front() == '/') return false;
    for (unsigned char c : address) {
        // Refuses spaces and control characters. Reading bytes as unsigned lets those from 0x80 up
        // pass instead of comparing as negative.
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool RecordingUrlOpener::Open(std::string_view address) {
    if (!IsWebAddress(address)) return false;
    opened_.emplace_back(address);
    return true;
}

}  // namespace dl::services
