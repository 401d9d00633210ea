/*
 * Refuses every download outside the browser, giving the reason when `why` is non-null.
 */
#include "platform/services/download.hpp"

namespace dl::services {

bool OfferDownload(std::string_view, std::string_view, std::string* why) {
    if (why) *why = "downloads are offered only in a browser";
    return false;
}

}  // namespace dl::services
