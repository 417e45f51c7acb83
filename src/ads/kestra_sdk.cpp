#include "ads/kestra_sdk.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <fmt/format.h>

DM_REGISTER_COMPONENT(KestraSdk);
DM_REGISTER_COMPONENT(TestPromo);

std::string adNetworkName(AdNetwork network) {
    const auto names = enumNames(AdNetwork{});
    const auto value = static_cast<int32_t>(network);
    if (value >= 0 && static_cast<size_t>(value) < names.size()) return std::string(names[value]);
    return std::to_string(value);
}

namespace core {
bool FieldCodec<AdSequence>::read(const Json& j, AdSequence& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected an ad sequence object");
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "count") ok = FieldCodec<int>::read(value, out.count, ctx);
        else if (key == "adSequence") ok = FieldCodec<std::vector<AdNetwork>>::read(value, out.adSequence, ctx);
        else if (key == "failOver") ok = FieldCodec<AdNetwork>::read(value, out.failOver, ctx);
        else if (key == "skipFirst") ok = FieldCodec<bool>::read(value, out.skipFirst, ctx);
        else if (key == "isFirst") ok = FieldCodec<bool>::read(value, out.isFirst, ctx);
        else return ctx.fail("unknown ad sequence field \"" + key + "\"");
        if (!ok) return false;
    }
    if (out.adSequence.empty()) return ctx.fail("an ad sequence needs at least one network");
    return true;
}
}  // namespace core

void KestraSdk::describe(core::Describe<KestraSdk>& d) {
    d.field("StoreName", &KestraSdk::StoreName)
        .field("adSequences", &KestraSdk::adSequences)
        .field("primaryBannerSize", &KestraSdk::primaryBannerSize)
        .field("primaryBannerPosition", &KestraSdk::primaryBannerPosition)
        .field("gpMoreFunURL", &KestraSdk::gpMoreFunURL)
        .field("gpPrimaryBannerID", &KestraSdk::gpPrimaryBannerID)
        .field("gpPrimaryInterstitialID", &KestraSdk::gpPrimaryInterstitialID)
        .field("gpPrimaryRewardedID", &KestraSdk::gpPrimaryRewardedID)
        .field("gpPartnerAdsID", &KestraSdk::gpPartnerAdsID)
        .field("gpSplashApplicationID", &KestraSdk::gpSplashApplicationID)
        .field("gpSecondarySdkKey", &KestraSdk::gpSecondarySdkKey)
        .field("CrossPromo", &KestraSdk::CrossPromo)
        .method("ShowSequence", &KestraSdk::ShowSequence)
        .method("ShowBanner", &KestraSdk::ShowBanner)
        .method("HideBanner", &KestraSdk::HideBanner)
        .method("ShowSplashAd", &KestraSdk::ShowSplashAd)
        .method("MoreFun", &KestraSdk::MoreFun)
        .method("RateUs", &KestraSdk::RateUs)
        .method("LogScreen", &KestraSdk::LogScreen);
}

KestraSdk* KestraSdk::Instance(core::World& world) {
    if (!instance_) {
        instance_ = world.FindObjectOfType<KestraSdk>();
        if (instance_) world.DontDestroyOnLoad(instance_->gameObject());
    }
    if (instance_) instance_->initialize();
    return instance_.get();
}

void KestraSdk::Awake() {
    if (instance_ && instance_.get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    initialize();
    world().DontDestroyOnLoad(gameObject());
}

void KestraSdk::initialize() {
    if (initialized) return;
    initialized = true;
    world().log().info("KestraSdk: initialize (stand-in)");
}

void KestraSdk::ShowSequence(int sequenceId) { world().log().infof("KestraSdk: ShowSequence {} (stand-in)", sequenceId); }
void KestraSdk::ShowBanner() { world().log().info("KestraSdk: ShowBanner (stand-in)"); }
void KestraSdk::HideBanner() { world().log().info("KestraSdk: HideBanner (stand-in)"); }
void KestraSdk::ShowSplashAd() {}
void KestraSdk::MoreFun() { world().log().info("KestraSdk: MoreFun (stand-in)"); }
void KestraSdk::RateUs() { world().log().info("KestraSdk: RateUs (stand-in)"); }
void KestraSdk::LogScreen(const std::string& title) { world().log().infof("KestraSdk: LogScreen {} (stand-in)", title); }
void KestraSdk::SetGenderAge(AnalyticsGender gender, int32_t age) {
    world().log().infof("KestraSdk: SetGenderAge {} {} (stand-in)", static_cast<int>(gender), age);
}
bool KestraSdk::showKestraInterstitial() {
    world().log().info("KestraSdk: showKestraInterstitial (stand-in)");
    return true;
}
bool KestraSdk::isPartnerRewardedAvailable() { return true; }
bool KestraSdk::ShowPartnerRewardedAd() {
    world().log().info("KestraSdk: ShowPartnerRewardedAd (stand-in)");
    return true;
}
bool KestraSdk::isShowingFullScreenAd() const { return false; }
void KestraSdk::closeFullScreenAd() {}

void TestPromo::describe(core::Describe<TestPromo>& d) { d.method("Show", &TestPromo::Show); }

void TestPromo::Awake() {
    if (auto* kit = KestraSdk::Instance(world())) kit->ShowSplashAd();
}

void TestPromo::Show() {
    if (auto* kit = KestraSdk::Instance(world())) kit->ShowSequence(0);
}
