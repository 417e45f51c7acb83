/*
 * Routes the game's ad requests to three ad formats held by reference, and logs what the banner
 * and the rewarded video report back. Each request points a public pointer at its format, picks
 * the ad unit through unit() and calls load. Handlers are written before load, so an event raised
 * during that call already finds them. They capture this, so the wrapper must stay alive at the
 * same address for as long as those formats can raise events.
 */
#include "ads/primary_ad_network.hpp"

#include "core/platform/log.hpp"

#include <fmt/format.h>

PrimaryAdNetwork::PrimaryAdNetwork(core::Log& log, BannerAds& banners, FullScreenAds& interstitials,
                                   FullScreenAds& rewarded, bool developmentBuild, PrimaryTestUnits testUnits)
    : log_(log), banners_(banners), interstitials_(interstitials), rewarded_(rewarded),
      developmentBuild_(developmentBuild), testUnits_(std::move(testUnits)) {}

// Returns a reference to one of its two arguments, not a copy, so the result lives as long as that
// string does. In a development build the given id is ignored: given "a" and test "t" yield "t".
const std::string& PrimaryAdNetwork::unit(const std::string& given, const std::string& test) const {
    return developmentBuild_ ? test : given;
}

void PrimaryAdNetwork::RequestBanner(const std::string& adID, BannerSize adSize, AdPosition adPosition) {
    bannerView = &banners_;
    // Assigning a fresh set drops whatever handlers were there before, so a repeated request ends
    // with the same five and nothing left over.
    bannerView->events = {};
    bannerView->events.loaded = [this] { HandleOnAdLoaded(); };
    bannerView->events.failedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad(m); };
    bannerView->events.opened = [this] { HandleOnAdOpened(); };
    bannerView->events.closed = [this] { HandleOnAdClosed(); };
    bannerView->events.leftApplication = [this] { HandleOnAdLeavingApplication(); };
    bannerView->load(unit(adID, testUnits_.banner), adSize, adPosition);
}

void PrimaryAdNetwork::RequestInterstitial(const std::string& adUnitId) {
    interstitial = &interstitials_;
    interstitial->load(unit(adUnitId, testUnits_.interstitial));
}

bool PrimaryAdNetwork::ShowInterstitial() {
    // The null test must come first: the pointer stays unset until the first interstitial request.
    // A false here means show() was not called at all.
    if (!interstitial || !interstitial->isLoaded()) return false;
    return interstitial->show();
}

void PrimaryAdNetwork::RequestRewardBasedVideo(const std::string& adUnitId) {
    rewardBasedVideo = &rewarded_;
    // The client is shared: its handlers are attached the first time only.
    if (!rewardedSubscribed_) {
        // Nothing resets this flag, so handlers written to the shared client after the first
        // request are left alone by later ones.
        rewardedSubscribed_ = true;
        AdEvents& e = rewardBasedVideo->events;
        e.loaded = [this] { HandleRewardBasedVideoLoaded(); };
        e.failedToLoad = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
        e.opened = [this] { HandleRewardBasedVideoOpened(); };
        e.started = [this] { HandleRewardBasedVideoStarted(); };
        e.rewarded = [this](double amount, const std::string& type) { HandleRewardBasedVideoRewarded(amount, type); };
        e.closed = [this] { HandleRewardBasedVideoClosed(); };
        e.leftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
    }
    rewardBasedVideo->load(unit(adUnitId, testUnits_.rewarded));
}

void PrimaryAdNetwork::HandleOnAdLoaded() { log_.info("OnAdLoaded event received."); }
void PrimaryAdNetwork::HandleOnAdFailedToLoad(const std::string& message) {
    log_.info("Interstitial Failed to load: " + message);
}
void PrimaryAdNetwork::HandleOnAdOpened() { log_.info("HandleAdOpened event received"); }
void PrimaryAdNetwork::HandleOnAdClosed() { log_.info("HandleAdClosed event received"); }
void PrimaryAdNetwork::HandleOnAdLeavingApplication() { log_.info("HandleAdLeftApplication event received"); }
void PrimaryAdNetwork::HandleRewardBasedVideoLoaded() { log_.info("HandleRewardBasedVideoLoaded event received"); }
void PrimaryAdNetwork::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    log_.info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void PrimaryAdNetwork::HandleRewardBasedVideoOpened() { log_.info("HandleRewardBasedVideoOpened event received"); }
void PrimaryAdNetwork::HandleRewardBasedVideoStarted() { log_.info("HandleRewardBasedVideoStarted event received"); }
// Nothing is credited here; the amount and type go into the log line and no further.
void PrimaryAdNetwork::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    log_.info(fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", amount, type));
}
void PrimaryAdNetwork::HandleRewardBasedVideoClosed() { log_.info("HandleRewardBasedVideoClosed event received"); }
void PrimaryAdNetwork::HandleRewardBasedVideoLeftApplication() {
    log_.info("HandleRewardBasedVideoLeftApplication event received");
}
