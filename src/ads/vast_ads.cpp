#include "ads/vast_ads.hpp"

#include "ads/ad_address.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"

// An ad without a click address is still reported and tracked; just the opening is skipped.
void AdHost::click(const VastAd& ad, std::string_view source) {
    tell("ad_clicked", source);
    tracking.fire(ad.clickTrackings);
    if (!ad.clickThrough.empty()) world.system<core::Device>().openUrl(ad.clickThrough);
}

// ---- Full screen ------------------------------------------------------------

VastFullScreenAds::VastFullScreenAds(AdHost& host, std::string source, std::string addressPattern,
                                     FullScreenTiming timing)
    : host_(host), source_(std::move(source)), addressPattern_(std::move(addressPattern)), timing_(std::move(timing)),
      fetch_(host.http, host.world.log(), source_) {}

void VastFullScreenAds::load(const std::string& adUnitId) {
    fetch_.start(fillAddress(addressPattern_, {{"adUnit", adUnitId}}));
}

// A finished fetch raises either loaded or failedToLoad, once; until then the call returns early.
void VastFullScreenAds::update() {
    if (!fetch_.update()) return;
    if (isLoaded()) {
        if (events.loaded) events.loaded();
    } else {
        host_.tell("ad_failed", source_);
        if (events.failedToLoad) events.failedToLoad(fetch_.error());
    }
}

bool VastFullScreenAds::show() {
    // These refusals come before the picture is taken, so an ad turned away because the screen is
    // busy stays loaded and can be shown later.
    if (!isLoaded() || !host_.fullScreen || host_.fullScreen->isShowing()) return false;
    // Copied because the fetch is cleared below, while the click handler needs the ad for as long
    // as it is on screen.
    const VastAd ad = fetch_.ad();
    FullScreenCreative creative;
    creative.picture = fetch_.takePicture();
    creative.closeAfterSeconds = timing_.closeAfterSeconds;
    creative.rewardTimer = timing_.rewarded;
    creative.clicked = [this, ad] {
        host_.click(ad, source_);
        if (events.leftApplication) events.leftApplication();
    };
    creative.closed = [this](bool countdownDone) {
        // Cleared before the events run, so a handler that calls close() does not dismiss a screen
        // this ad has already left.
        showing_ = false;
        // The reward needs both a rewarded format and a finished countdown, and is raised before
        // closed. Closing early raises closed alone.
        if (timing_.rewarded && countdownDone && events.rewarded) events.rewarded(timing_.rewardAmount, timing_.rewardType);
        if (events.closed) events.closed();
    };
    fetch_.clear();  // an ad is shown once
    showing_ = host_.fullScreen->present(std::move(creative));
    host_.tracking.fire(ad.impressions);
    host_.tell("ad_shown", source_);
    if (events.opened) events.opened();
    if (events.started) events.started();
    return true;
}

void VastFullScreenAds::close() {
    // The screen is shared with other formats, so it is dismissed only while this one's own ad is
    // up.
    if (showing_ && host_.fullScreen) host_.fullScreen->dismiss();
}

// ---- Banner -----------------------------------------------------------------

VastBannerAds::VastBannerAds(AdHost& host, std::string addressPattern)
    : host_(host), addressPattern_(std::move(addressPattern)), fetch_(host.http, host.world.log(), "Primary banner") {}

void VastBannerAds::load(const std::string& adUnitId, BannerSize size, AdPosition position) {
    if (host_.banner) host_.banner->place(size, position);
    fetch_.start(fillAddress(addressPattern_, {{"adUnit", adUnitId}}));
}

void VastBannerAds::update() {
    if (!fetch_.update()) return;
    if (fetch_.state() != VastFetch::State::Ready) {
        host_.tell("ad_failed", "Primary banner");
        if (events.failedToLoad) events.failedToLoad(fetch_.error());
        return;
    }
    // The ad is replaced together with its picture, so clicks and impressions belong to what is
    // displayed.
    shownAd_ = fetch_.ad();
    if (host_.banner) host_.banner->setPicture(fetch_.takePicture());
    hasPicture_ = true;
    fetch_.clear();
    if (events.loaded) events.loaded();
    // Honours a show() that came before the picture. The flag is read after the loaded event, so a
    // handler calling hide() there keeps the banner hidden.
    if (wanted_) reveal();
}

void VastBannerAds::show() {
    wanted_ = true;
    if (hasPicture_) reveal();
}

void VastBannerAds::reveal() {
    // Repeated show() calls stop here while the banner is visible, so they do not fire the
    // impressions again.
    if (!host_.banner || host_.banner->visible()) return;
    host_.banner->clicked = [this] {
        // Reads shownAd_ at the time of the click, so a picture replaced while visible leads to
        // its own address.
        host_.click(shownAd_, "Primary banner");
        if (events.opened) events.opened();
        if (events.leftApplication) events.leftApplication();
    };
    host_.banner->setVisible(true);
    host_.tracking.fire(shownAd_.impressions);
    host_.tell("ad_shown", "Primary banner");
}

void VastBannerAds::hide() {
    // Withdrawn even when nothing is visible, so a picture still on its way will not pop up. The
    // closed event is raised only if the banner was visible.
    wanted_ = false;
    if (host_.banner && host_.banner->visible()) {
        host_.banner->setVisible(false);
        if (events.closed) events.closed();
    }
}

// ---- Splash -----------------------------------------------------------------

VastSplashAds::VastSplashAds(AdHost& host, std::string addressPattern)
    : host_(host), addressPattern_(std::move(addressPattern)), fetch_(host.http, host.world.log(), "Splash") {}

void VastSplashAds::initialize(const std::string& applicationId) { applicationId_ = applicationId; }

// Meant to be called repeatedly: the first call with an application id just starts the fetch, and
// a later one presents the ad once it is ready. The splash is presented at most once, and a failed
// fetch is not retried, since asked_ stays set.
void VastSplashAds::show() {
    if (shown_ || applicationId_.empty()) return;
    if (!asked_) {
        asked_ = true;
        fetch_.start(fillAddress(addressPattern_, {{"adUnit", applicationId_}}));
        return;
    }
    if (fetch_.state() != VastFetch::State::Ready || !host_.fullScreen || host_.fullScreen->isShowing()) return;
    const VastAd ad = fetch_.ad();
    FullScreenCreative creative;
    creative.picture = fetch_.takePicture();
    creative.closeAfterSeconds = 0;
    creative.autoCloseSeconds = kSplashSeconds;
    creative.clicked = [this, ad] { host_.click(ad, "Splash"); };
    creative.closed = [this](bool) { showing_ = false; };
    fetch_.clear();
    shown_ = true;
    showing_ = host_.fullScreen->present(std::move(creative));
    host_.tracking.fire(ad.impressions);
    host_.tell("ad_shown", "Splash");
}

void VastSplashAds::close() {
    if (showing_ && host_.fullScreen) host_.fullScreen->dismiss();
}

void VastSplashAds::update() {
    // Success needs no action here, because the next show() looks at the fetch state itself.
    if (fetch_.update() && fetch_.state() == VastFetch::State::Failed) host_.tell("ad_failed", "Splash");
}
