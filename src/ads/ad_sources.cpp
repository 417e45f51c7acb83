#include "ads/ad_sources.hpp"

#include "core/objects/world.hpp"
#include "core/engine/device.hpp"

#include <filesystem>

namespace {

AnalyticsOptions analyticsOptions(const core::Device& device) {
    AnalyticsOptions options;
    options.collectorUrl = device.settings().get("analyticsCollectorUrl");
    // Without a collector address the queue path keeps its default.
    if (!options.collectorUrl.empty())
        options.queuePath = (std::filesystem::path(device.dataFolder()) / "analytics.sqlite").string();
    return options;
}

}  // namespace

// Only empty slots are filled, so a source the caller put in beforehand stays, and a second call
// replaces nothing.
void fillAdSources(AdSources& s, AdHost& host) {
    const auto& device = host.world.system<core::Device>();
    const auto& settings = device.settings();
    if (!s.primaryBanner) s.primaryBanner = std::make_unique<VastBannerAds>(host, settings.get("adsPrimaryVastUrl"));
    if (!s.primaryInterstitial)
        s.primaryInterstitial =
            std::make_unique<VastFullScreenAds>(host, "Primary interstitial", settings.get("adsPrimaryVastUrl"));
    if (!s.primaryRewarded) {
        // Fields not named here keep the defaults of FullScreenTiming.
        FullScreenTiming rewarded{.closeAfterSeconds = 10, .rewarded = true};
        s.primaryRewarded =
            std::make_unique<VastFullScreenAds>(host, "Primary rewarded video", settings.get("adsPrimaryVastUrl"), rewarded);
    }
    if (!s.secondaryInterstitial)
        s.secondaryInterstitial =
            std::make_unique<VastFullScreenAds>(host, "Secondary interstitial", settings.get("adsSecondaryVastUrl"));
    if (!s.splash) s.splash = std::make_unique<VastSplashAds>(host, settings.get("adsSplashVastUrl"));
    if (!s.analytics)
        s.analytics = std::make_unique<Analytics>(host.http, host.world.log(), analyticsOptions(device));
}

void AdSources::update(float unscaledSeconds) {
    for (FullScreenAds* ads : {primaryInterstitial.get(), primaryRewarded.get(), secondaryInterstitial.get()})
        if (ads) ads->update();
    if (primaryBanner) primaryBanner->update();
    if (splash) splash->update();
    if (analytics) analytics->update(unscaledSeconds);
}

bool AdSources::anyShowing() const {
    for (FullScreenAds* ads : {primaryInterstitial.get(), primaryRewarded.get(), secondaryInterstitial.get()})
        if (ads && ads->isShowing()) return true;
    // The splash is not one of the FullScreenAds in the loop, so it is asked separately.
    return splash && splash->isShowing();
}

// Goes through all sources instead of stopping at the first, so that anyShowing has none left to
// find because one was passed over.
void AdSources::closeShowing() {
    for (FullScreenAds* ads : {primaryInterstitial.get(), primaryRewarded.get(), secondaryInterstitial.get()})
        if (ads && ads->isShowing()) ads->close();
    if (splash && splash->isShowing()) splash->close();
}
