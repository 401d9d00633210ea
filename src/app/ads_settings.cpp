#include "app/ads_settings.hpp"

#include "scenes/data_reader.hpp"

namespace dl::app {

services::LocalAdsSettings LoadAdsSettings(const std::filesystem::path& dir) {
    services::LocalAdsSettings settings;
    const auto path = dir / "ads.json";
    // Optional: only a path with nothing at all there means "no settings"; a directory or a
    // broken link in its place is refused by the reader.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return settings;
    const nlohmann::json root = data::LoadJsonFile(path);
    data::ObjectReader top(root, path.string(), "");
    if (const auto* service = top.Object("LocalAdsService")) {
        data::ObjectReader r(*service, path.string(), "LocalAdsService");
        r.Optional("interstitialCapSeconds", settings.interstitialCapSeconds,
                   data::Range{0, 86400, false, "a number of seconds"});
        r.Finish();
    }
    top.Finish();
    return settings;
}

}  // namespace dl::app
