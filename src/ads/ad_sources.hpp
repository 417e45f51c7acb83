#pragma once
// The ad networks behind the kit, one client per format, and where they come
// from: the settings name a VAST endpoint per network; tests put their own in.
#include "ads/ad_formats.hpp"
#include "ads/analytics.hpp"
#include "ads/vast_ads.hpp"

#include <memory>

namespace core {
class World;
}

struct AdSources {
    std::unique_ptr<BannerAds> primaryBanner;
    std::unique_ptr<FullScreenAds> primaryInterstitial;
    std::unique_ptr<FullScreenAds> primaryRewarded;
    std::unique_ptr<FullScreenAds> secondaryInterstitial;
    std::unique_ptr<SplashAds> splash;
    std::unique_ptr<AnalyticsService> analytics;

    void update(float unscaledSeconds);
    bool anyShowing() const;
    void closeShowing();
};

// Fills every empty slot with the client the settings name.
void fillAdSources(AdSources& sources, AdHost& host);
