#pragma once
// Handing the player a file to keep: in a browser, a download of the bytes under a file name (the
// page has no folder of its own the player could open). Elsewhere the game writes files beside
// its store itself and this says no.
#include <string>
#include <string_view>

namespace dl::services {

// False (and why) where nothing could be offered.
bool OfferDownload(std::string_view fileName, std::string_view bytes, std::string* why);

}  // namespace dl::services
