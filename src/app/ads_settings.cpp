#include "app/ads_settings.hpp"

#include "scenes/data_reader.hpp"

namespace dl::app {

services::LocalAdsSettings LoadAdsSettings(const std::filesystem::path& dir) {
    services::LocalAdsSettings settings;
    const auto path = dir / "ads.json";
    if (!std::filesystem::exists(path)) return settings;
    const nlohmann::json root = data::LoadJsonFile(path);
    data::ObjectReader top(root, path.string(), "");
    if (const auto* service = top.Object("LocalAdsService")) {
        data::ObjectReader r(*service, path.string(), "LocalAdsService");
        r.Optional("interstitialCapSeconds", settings.interstitialCapSeconds);
        r.Finish();
        if (!(settings.interstitialCapSeconds >= 0.0f))
            r.Fail("interstitialCapSeconds", "seconds, 0 or more (0: no cap)");
    }
    top.Finish();
    return settings;
}

}  // namespace dl::app
