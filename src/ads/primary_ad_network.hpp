#pragma once
// The game's thin wrapper around the primary network: one banner view, one
// interstitial and the shared rewarded-video client. Its events only log.
#include "ads/ad_formats.hpp"

#include <string>

namespace core {
class Log;
}

// The primary network's published test units, asked for in development builds.
struct PrimaryTestUnits {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

class PrimaryAdNetwork {
public:
    PrimaryAdNetwork(core::Log& log, BannerAds& banners, FullScreenAds& interstitials, FullScreenAds& rewarded,
                     bool developmentBuild, PrimaryTestUnits testUnits);

    BannerAds* bannerView = nullptr;          // set by the first banner request
    FullScreenAds* interstitial = nullptr;    // set by the first interstitial request
    FullScreenAds* rewardBasedVideo = nullptr;

    void RequestBanner(const std::string& adID, BannerSize adSize, AdPosition adPosition);
    void RequestInterstitial(const std::string& adUnitId);
    bool ShowInterstitial();
    void RequestRewardBasedVideo(const std::string& adUnitId);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    const std::string& unit(const std::string& given, const std::string& test) const;

    core::Log& log_;
    BannerAds& banners_;
    FullScreenAds& interstitials_;
    FullScreenAds& rewarded_;
    bool developmentBuild_;
    PrimaryTestUnits testUnits_;
    bool rewardedSubscribed_ = false;
};
