#pragma once
// One small interface per ad format, so the kit never knows which network or
// protocol is behind a source. A network adds a class per format it serves.
#include "ads/ad_types.hpp"
#include "core/net/image.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a source tells its owner; unset handlers are simply not called.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opened;
    std::function<void()> started;
    std::function<void()> closed;
    std::function<void()> leftApplication;
    std::function<void(double amount, const std::string& type)> rewarded;
};

// Interstitials and rewarded "videos" alike: load one, show it once.
class FullScreenAds {
public:
    virtual ~FullScreenAds() = default;
    // Replaces whatever was loaded before.
    virtual void load(const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isLoading() const = 0;
    // False when nothing has loaded; the ad is used up by showing it.
    virtual bool show() = 0;
    virtual bool isShowing() const = 0;
    virtual void close() = 0;
    // Once per frame, from the kit: downloads move on, events are raised.
    virtual void update() {}
    AdEvents events;
};

class BannerAds {
public:
    virtual ~BannerAds() = default;
    virtual void load(const std::string& adUnitId, BannerSize size, AdPosition position) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void update() {}
    AdEvents events;
};

class SplashAds {
public:
    virtual ~SplashAds() = default;
    // Empty when the settings name none: the source then shows nothing.
    virtual void initialize(const std::string& applicationId) = 0;
    virtual void show() = 0;
    virtual bool isShowing() const = 0;
    virtual void close() = 0;
    virtual void update() {}
};

// A custom native ad: pictures and texts by asset name, drawn by the game.
struct NativeAsset {
    std::string name;
    std::string text;
    std::string imageUrl;
    core::Picture image;  // decoded before the ad is handed over
};

struct NativeAd {
    std::string templateId;
    std::vector<NativeAsset> assets;  // in the order the network offers them
    std::vector<std::string> impressionTrackers;
    std::vector<std::string> clickTrackers;
    std::string clickUrl;

    const NativeAsset* asset(const std::string& name) const {
        for (const auto& a : assets)
            if (a.name == name) return &a;
        return nullptr;
    }
};

class NativeAds {
public:
    virtual ~NativeAds() = default;
    virtual void initialize(const std::string& applicationId) = 0;
    // One ad of `templateId`; exactly one of the two callbacks follows, later.
    virtual void load(const std::string& adUnitId, const std::string& templateId,
                      std::function<void(const NativeAd&)> loaded,
                      std::function<void(const std::string& message)> failed) = 0;
    virtual void performClick(const NativeAd& ad, const std::string& assetName) = 0;
    virtual void recordImpression(const NativeAd& ad) = 0;
    virtual void update() {}
};
