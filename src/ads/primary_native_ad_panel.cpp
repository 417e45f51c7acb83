#include "ads/primary_native_ad_panel.hpp"

#include "ads/openrtb_native.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "core/ui/ui_image.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

DM_REGISTER_COMPONENT(PrimaryNativeAdPanel);

namespace {

// Reads the leading decimal digits, with an optional minus: "12ab" gives 12. Text that does not
// start with a number, or one too large for 32 bits, leaves 0.
int32_t settingInt(const core::AppSettings& settings, std::string_view key) {
    const std::string& text = settings.get(key);
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void PrimaryNativeAdPanel::describe(core::Describe<PrimaryNativeAdPanel>& d) {
    d.field("imgMain", &PrimaryNativeAdPanel::imgMain)
        .method("AdClicked", &PrimaryNativeAdPanel::AdClicked)
        .method("RequestNativeAd", &PrimaryNativeAdPanel::RequestNativeAd);
}

void PrimaryNativeAdPanel::Start() {
    auto& device = world().system<core::Device>();
    const auto& settings = device.settings();
    NATIVE_AD_TEMPLATE_1 = settingInt(settings, "adsNativeTemplate1");
    NATIVE_AD_TEMPLATE_2 = settingInt(settings, "adsNativeTemplate2");
    AdUnitId = settings.get(device.isDevelopmentBuild() ? "adsNativeTestAdUnitId" : "adsNativeAdUnitId");
    // Template 2 is the one requested, though draw() accepts an answer for either template.
    TemplateId = std::to_string(NATIVE_AD_TEMPLATE_2);
    if (!client) {
        core::World& w = world();
        // The click callback captures the world rather than the panel, so the world must outlive
        // the client.
        client = std::make_unique<OpenRtbNativeAds>(w.system<core::HttpSystem>().http(), w.log(),
                                                    settings.get("adsNativeUrl"),
                                                    [&w](const std::string& url) { w.system<core::Device>().openUrl(url); });
    }
    // Has to precede the request, since the application id is part of the address pattern; a
    // client supplied from outside gets it too.
    client->initialize(settings.get("adsPrimaryApplicationId"));
    adLoaded = false;
    RequestNativeAd();
}

void PrimaryNativeAdPanel::RequestNativeAd() {
    client->load(
        AdUnitId, TemplateId, [this](const NativeAd& ad) { HandleCustomNativeAdLoaded(ad); },
        [this](const std::string& message) { HandleNativeAdFailedToLoad(message); });
    world().log().info("Ad ID : " + AdUnitId);
}

void PrimaryNativeAdPanel::HandleCustomNativeAdLoaded(const NativeAd& ad) {
    customNativeTemplateAd = ad;
    adLoaded = true;
}

void PrimaryNativeAdPanel::HandleNativeAdFailedToLoad(const std::string& message) {
    world().log().info("Ad Loader fail event received with message: " + message);
}

void PrimaryNativeAdPanel::Update() {
    client->update();
    if (adLoaded) draw();
}

void PrimaryNativeAdPanel::draw() {
    NativeAd& ad = *customNativeTemplateAd;
    const NativeAsset* title = ad.asset("Headline");
    // The picture moves out of the kept ad, which needs it no more (a new ad
    // comes with its own): held once here, not twice.
    const auto picture = std::ranges::find(ad.assets, "Image2", &NativeAsset::name);
    mainImageTexture = picture != ad.assets.end() ? std::exchange(picture->image, {}) : core::Picture{};
    headline = title ? title->text : std::string{};
    auto& log = world().log();
    log.info("temlate id : " + ad.templateId);
    for (const NativeAsset& asset : ad.assets) log.info("available assets name : " + asset.name);
    if (ad.templateId == std::to_string(NATIVE_AD_TEMPLATE_1)) {
        if (imgMain) imgMain->setTexture(mainImageTexture);
        log.info("template 1 displayed");
    } else if (ad.templateId == std::to_string(NATIVE_AD_TEMPLATE_2)) {
        log.info("template 2 displayed");
        if (imgMain) imgMain->setTexture(mainImageTexture);
    }
    adLoaded = false;
}

void PrimaryNativeAdPanel::AdClicked() {
    if (!customNativeTemplateAd) return;
    client->performClick(*customNativeTemplateAd, "MainImage");
    client->recordImpression(*customNativeTemplateAd);
    world().log().info("Clicking on native MainImage");
}
