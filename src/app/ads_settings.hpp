#pragma once
// The ads stand-in's settings from the data directory's ads.json. The file is optional: without
// it, and for every field it leaves out, the service's defaults hold.
#include <filesystem>

#include "platform/services/local_ads_service.hpp"

namespace dl::app {

// Reads `dir`/ads.json if it exists; throws data::DataError naming the file and the field.
[[nodiscard]] services::LocalAdsSettings LoadAdsSettings(const std::filesystem::path& dir);

}  // namespace dl::app
