/*
 * Records what the ad kit asks of its networks and lets a test decide whether full-screen ads are
 * ready. ScriptedKit installs these recorders while the kit's object is inactive and then
 * activates it, so the kit starts with them in place. The kit owns the clients; the plain pointers
 * beside it let a test set `ready` and read the counts. newLines() remembers its place in the
 * captured log, so a test can check one step at a time.
 */
#pragma once
// Ad network clients that answer as a test tells them, and a kit built on them.
#include "ads/ad_formats.hpp"
#include "ads/analytics.hpp"
#include "ads/cross_promo.hpp"
#include "ads/kestra_sdk.hpp"
#include "ads/kestra_server_ads.hpp"
#include "ads/promo_feed.hpp"
#include "core/objects/game_object.hpp"
#include "support/test_world.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ads_test {

// A load is only recorded and does not make the ad ready; the test sets `ready` itself. A show
// does not clear it, so shows can follow each other without another load, and `showing` stays set
// until close().
struct ScriptedFullScreen final : FullScreenAds {
    bool ready = false;  // every show succeeds while set
    std::vector<std::string> loads;
    int shows = 0;
    bool showing = false;
    void load(const std::string& unit) override { loads.push_back(unit); }
    bool isLoaded() const override { return ready; }
    bool isLoading() const override { return false; }
    bool show() override {
        // A refused show leaves the count alone, so `shows` holds successful shows only.
        if (!ready) return false;
        ++shows;
        showing = true;
        return true;
    }
    bool isShowing() const override { return showing; }
    void close() override { showing = false; }
};

struct ScriptedBanner final : BannerAds {
    std::vector<std::string> loads;
    int shows = 0;
    // Size and position are dropped; only the unit is kept for checking.
    void load(const std::string& unit, BannerSize, AdPosition) override { loads.push_back(unit); }
    void show() override { ++shows; }
    void hide() override {}
};

struct ScriptedSplash final : SplashAds {
    std::string applicationId;
    int shows = 0;
    void initialize(const std::string& id) override { applicationId = id; }
    void show() override { ++shows; }
    // Reports false even after show(), so a caller never finds itself waiting for the splash to
    // end.
    bool isShowing() const override { return false; }
    void close() override {}
};

struct ScriptedAnalytics final : AnalyticsService {
    std::vector<std::string> events;
    // Stays at -1 until a gender is set, as birthYear below stays at 0.
    int gender = -1;
    int birthYear = 0;
    // Keeps the event names in the order they were logged and drops their parameters.
    void logEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>&) override {
        events.emplace_back(name);
    }
    void setUserGender(AnalyticsGender g) override { gender = static_cast<int>(g); }
    void setUserBirthYear(int year) override { birthYear = year; }
};

inline AdSequence sequence(std::vector<AdNetwork> networks, AdNetwork failOver, bool skipFirst) {
    AdSequence s;
    s.adSequence = std::move(networks);
    s.failOver = failOver;
    s.skipFirst = skipFirst;
    return s;
}

// A kit on scripted clients, initialised as its scene object comes alive.
struct ScriptedKit {
    explicit ScriptedKit(std::vector<AdSequence> sequences, core::WorldOptions options = {}) : world(options) {
        core::GameObject* object = world->createObject("AdKit");
        // Inactive until the sequences and clients are assigned, since activation is what starts
        // the kit.
        object->SetActive(false);
        kit = object->AddComponent<KestraSdk>();
        kit->adSequences = std::move(sequences);
        // Each reset hands the client to the kit and keeps a plain pointer for the test, which is
        // good only while the kit holds that client.
        kit->sources.primaryInterstitial.reset(interstitial = new ScriptedFullScreen);
        kit->sources.primaryRewarded.reset(rewarded = new ScriptedFullScreen);
        kit->sources.secondaryInterstitial.reset(secondary = new ScriptedFullScreen);
        kit->sources.primaryBanner.reset(banner = new ScriptedBanner);
        kit->sources.splash.reset(splash = new ScriptedSplash);
        kit->sources.analytics.reset(analytics = new ScriptedAnalytics);
        object->SetActive(true);
    }

    // The log lines written since the last call.
    std::vector<std::string> newLines() {
        auto& lines = world.capture->lines;
        // `seen` counts the lines already handed out: with 5 seen and 8 captured, the last 3 are
        // returned and `seen` becomes 8. The captured log must not be shortened between calls, or
        // this start would lie past its end.
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end());
        seen = lines.size();
        return fresh;
    }

    testing_support::TestWorld world;
    KestraSdk* kit = nullptr;
    ScriptedFullScreen* interstitial = nullptr;
    ScriptedFullScreen* rewarded = nullptr;
    ScriptedFullScreen* secondary = nullptr;
    ScriptedBanner* banner = nullptr;
    ScriptedSplash* splash = nullptr;
    ScriptedAnalytics* analytics = nullptr;
    size_t seen = 0;
};

}  // namespace ads_test
