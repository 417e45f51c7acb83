#pragma once
// Ad formats served from VAST 4 ad servers: full-screen interstitials and
// rewarded "videos" (a picture with a timer), banners and the splash ad.
#include "ads/ad_formats.hpp"
#include "ads/banner_ad_view.hpp"
#include "ads/full_screen_ad_view.hpp"
#include "ads/vast_fetch.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace core {
class World;
}

// What every client of the game's ad networks shares: the HTTP client, the
// screens ads are drawn on, the tracking requests and the analytics report.
struct AdHost {
    AdHost(core::World& world, core::Http& http) : world(world), http(http), tracking(http) {}

    core::World& world;
    core::Http& http;
    TrackingPixels tracking;
    core::Ref<FullScreenAdView> fullScreen;
    core::Ref<BannerAdView> banner;
    // (event, source): "ad_shown", "ad_failed", "ad_clicked".
    std::function<void(std::string_view event, std::string_view source)> report;

    void tell(std::string_view event, std::string_view source) const {
        if (report) report(event, source);
    }
    // Click tracking, then the click-through in the browser (checked again there).
    void click(const VastAd& ad, std::string_view source);
};

struct FullScreenTiming {
    float closeAfterSeconds = 3;
    bool rewarded = false;  // the countdown is the "video"; watching it out earns the reward
    double rewardAmount = 1;
    std::string rewardType = "coins";
};

class VastFullScreenAds final : public FullScreenAds {
public:
    // `addressPattern` holds "{adUnit}" where the ad unit goes.
    VastFullScreenAds(AdHost& host, std::string source, std::string addressPattern, FullScreenTiming timing = {});

    void load(const std::string& adUnitId) override;
    bool isLoaded() const override { return fetch_.state() == VastFetch::State::Ready; }
    bool isLoading() const override { return fetch_.busy(); }
    bool show() override;
    bool isShowing() const override { return showing_; }
    void close() override;
    void update() override;

private:
    AdHost& host_;
    std::string source_;
    std::string addressPattern_;
    FullScreenTiming timing_;
    VastFetch fetch_;
    bool showing_ = false;
};

class VastBannerAds final : public BannerAds {
public:
    VastBannerAds(AdHost& host, std::string addressPattern);

    void load(const std::string& adUnitId, BannerSize size, AdPosition position) override;
    void show() override;
    void hide() override;
    void update() override;

private:
    void reveal();

    AdHost& host_;
    std::string addressPattern_;
    VastFetch fetch_;
    VastAd shownAd_;
    bool wanted_ = false;
    bool hasPicture_ = false;
};

// One splash creative per application run, over the menu, until closed or 5 s pass.
class VastSplashAds final : public SplashAds {
public:
    VastSplashAds(AdHost& host, std::string addressPattern);

    void initialize(const std::string& applicationId) override;
    void show() override;
    bool isShowing() const override { return showing_; }
    void close() override;
    void update() override;

    static constexpr float kSplashSeconds = 5;

private:
    AdHost& host_;
    std::string addressPattern_;
    std::string applicationId_;
    VastFetch fetch_;
    bool asked_ = false;
    bool shown_ = false;
    bool showing_ = false;
};
