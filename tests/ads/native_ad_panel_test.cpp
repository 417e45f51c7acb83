/*
 * Drives a native ad panel in a test world against a scripted ad network and checks what it draws,
 * logs and reports. The Panel fixture wires the two together while the scene object is inactive,
 * then activates it. The network keeps the callbacks of a load and fires one of them from a later
 * update, so the tests step frames to move the exchange along. Afterwards they read the texture,
 * the captured log and the calls the network recorded.
 */
#include "ad_assets.hpp"

#include "ads/primary_native_ad_panel.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/ui_image.hpp"

#include <gtest/gtest.h>

namespace {

using ads_test::AdAssets;

// Delivers, on the frame after the request, the ad or the failure the test set.
struct ScriptedNative final : NativeAds {
    // Chooses the outcome of a load: a value is delivered as the ad, an empty optional makes
    // update() report `failure` instead.
    std::optional<NativeAd> ad;
    std::string failure = "no fill";
    std::vector<std::string> requests, clicks;
    int impressions = 0;
    std::function<void(const NativeAd&)> loaded;
    std::function<void(const std::string&)> failed;

    void initialize(const std::string&) override {}
    void load(const std::string& unit, const std::string& templateId, std::function<void(const NativeAd&)> onLoaded,
              std::function<void(const std::string&)> onFailed) override {
        requests.push_back(unit + "/" + templateId);
        loaded = std::move(onLoaded);
        failed = std::move(onFailed);
    }
    void update() override {
        // std::exchange empties the stored callback before it is invoked, so one load gets one
        // answer however many frames follow, and a callback that calls load() again does not have
        // its new callbacks wiped.
        if (ad && loaded) std::exchange(loaded, nullptr)(*ad);
        else if (!ad && failed) std::exchange(failed, nullptr)(failure);
    }
    void performClick(const NativeAd&, const std::string& asset) override { clicks.push_back(asset); }
    void recordImpression(const NativeAd&) override { ++impressions; }
};

NativeAd adOfTemplate(const std::string& templateId) {
    NativeAd ad;
    ad.templateId = templateId;
    auto asset = [](std::string name, std::string text) {
        NativeAsset a;
        a.name = std::move(name);
        a.text = std::move(text);
        return a;
    };
    // Image2 has to stay at index 0, because the picture below is attached by position.
    ad.assets = {asset("Image2", ""), asset("Headline", "Sky Ferry"), asset("MainImage", "")};
    // The 16 bytes are four for each of the 2 x 2 pixels. Only this asset is given a picture.
    ad.assets[0].image = core::Picture{2, 2, std::vector<uint8_t>(16, 7)};
    return ad;
}

struct Panel {
    explicit Panel(core::World& world, std::optional<NativeAd> ad) {
        auto* object = world.createObject("NativeAdPanel");
        // Kept inactive while it is wired, so the component finds its image and its client in
        // place when SetActive(true) brings it alive.
        object->SetActive(false);
        panel = object->AddComponent<PrimaryNativeAdPanel>();
        image = world.createObject("imgMain")->AddComponent<core::RawImage>();
        panel->imgMain = image;
        auto scripted = std::make_unique<ScriptedNative>();
        // Taken before the move below hands ownership to the panel; the pointer is good only while
        // the panel keeps this client.
        network = scripted.get();
        network->ad = std::move(ad);
        panel->client = std::move(scripted);
        object->SetActive(true);
    }
    PrimaryNativeAdPanel* panel;
    core::RawImage* image;
    ScriptedNative* network;
};

struct TemplateCase {
    const char* name;
    std::string templateId;
    std::string displayedLine;  // empty: nothing drawn
};

// The request names template 202 in each case, while the reply carries the case's own id. For 303
// the assets are still logged and the headline is still set, but no texture appears.
TEST(PrimaryNativeAdPanel, DrawsImage2ForEitherTemplateAndLogsTheAssets) {
    const std::vector<TemplateCase> cases = {
        {"first template", "101", "template 1 displayed"},
        {"second template", "202", "template 2 displayed"},
        {"another template", "303", ""},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdAssets assets;
        testing_support::TestWorld world(assets.options());
        Panel p(*world, adOfTemplate(c.templateId));
        world->stepFrames(3);
        // The whole log is compared, so order counts: ids first, then the assets in the order of
        // the ad, then the displayed line if there is one.
        std::vector<std::string> expected = {"Ad ID : unit", "temlate id : " + c.templateId,
                                             "available assets name : Image2", "available assets name : Headline",
                                             "available assets name : MainImage"};
        if (!c.displayedLine.empty()) expected.push_back(c.displayedLine);
        EXPECT_EQ(world.capture->lines, expected);
        EXPECT_EQ(p.network->requests, (std::vector<std::string>{"unit/202"})) << "asks for the second template";
        EXPECT_EQ(p.image->hasTexture(), !c.displayedLine.empty());
        EXPECT_EQ(p.panel->headline, "Sky Ferry");
        // False although the headline has been filled in by now, so this flag does not tell
        // whether an ad has arrived.
        EXPECT_FALSE(p.panel->adLoaded);
    }
}

TEST(PrimaryNativeAdPanel, EachTapReportsAClickAndAnImpressionOnlyOnceAnAdHasArrived) {
    AdAssets assets;
    testing_support::TestWorld world(assets.options());
    Panel p(*world, adOfTemplate("202"));
    // No frame has been stepped yet, so the network has had no update in which to answer.
    p.panel->AdClicked();  // before the ad: ignored
    EXPECT_TRUE(p.network->clicks.empty());
    world->stepFrames(2);
    p.panel->AdClicked();
    // Repeated taps are not merged: two taps give two clicks, two impressions and two log lines.
    p.panel->AdClicked();
    EXPECT_EQ(p.network->clicks, (std::vector<std::string>{"MainImage", "MainImage"}));
    EXPECT_EQ(p.network->impressions, 2);
    EXPECT_EQ(world.capture->count("Clicking on native MainImage"), 2u);
}

TEST(PrimaryNativeAdPanel, AFailedLoadIsLoggedOnceAndNotRetried) {
    AdAssets assets;
    testing_support::TestWorld world(assets.options());
    Panel p(*world, std::nullopt);
    // Far more frames than one answer needs, so a retry or a second log line would show up in the
    // counts below.
    world->stepFrames(10);
    EXPECT_EQ(world.capture->count("Ad Loader fail event received with message: no fill"), 1u);
    EXPECT_EQ(p.network->requests.size(), 1u);
    EXPECT_FALSE(p.image->hasTexture());
}

}  // namespace
