#pragma once
// The game's own ad kit: screens ask it for an ad sequence by number and it
// decides, by each sequence's rotation and fail-over, which ad source shows.
// It also owns the banner, the splash ad and the two store links.
#include "ads/ad_sources.hpp"
#include "ads/ad_types.hpp"
#include "ads/primary_ad_network.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {
class World;
}

class CrossPromo;

// One ad slot of the game: the networks it asks in turn and the one it falls back on.
struct AdSequence {
    int32_t count = 0;
    std::vector<AdNetwork> adSequence;
    AdNetwork failOver = AdNetwork::EMPTY;
    bool skipFirst = true;
    bool isFirst = true;

    int32_t Count() const { return count; }
    void Count(int32_t value) { count = value; }
    // Reading it clears it: only the first request after start sees true.
    bool IsFirst() { return std::exchange(isFirst, false); }
};

namespace core {
template <>
struct FieldCodec<AdSequence> {
    static bool read(const Json& j, AdSequence& out, LoadContext& ctx);
};
}  // namespace core

// What the --report file says about the kit: requests per sequence, outcomes per network.
struct AdNetworkStats {
    int asked = 0;
    int shown = 0;
    int failed = 0;
    int failOvers = 0;  // asked as a sequence's fail-over
};

struct AdStats {
    std::vector<int> sequenceRequests;
    std::array<AdNetworkStats, 6> networks{};
};

class KestraSdk : public core::Behaviour {
public:
    // ---- Settings from the scene data; identifiers left empty come from the settings file.
    AndroidStore StoreName = AndroidStore::Google;
    std::vector<AdSequence> adSequences;
    BannerSize primaryBannerSize = BannerSize::SmartBanner;
    AdPosition primaryBannerPosition = AdPosition::Bottom;
    std::string gpMoreFunURL;
    std::string gpPrimaryBannerID;
    std::string gpPrimaryInterstitialID;
    std::string gpPrimaryRewardedID;
    std::string gpPartnerAdsID;
    std::string gpSplashApplicationID;
    std::string gpSecondarySdkKey;
    core::Prefab CrossPromo;
    // The screens ads are drawn on, spawned under the kit so they survive loads too.
    core::Prefab fullScreenTemplate;
    core::Prefab bannerTemplate;

    // ---- Working state.
    bool initialized = false;
    std::string moreFunURL, primaryBannerID, primaryInterstitialID, primaryRewardedID, partnerAdsID, secondarySdkKey;
    std::string store;
    bool initPrimaryBanner = false, initPrimaryInterstitial = false, initPrimaryRewarded = false;
    core::Ref<::CrossPromo> crossPromo;
    std::unique_ptr<PrimaryAdNetwork> primaryAdNetwork;
    // The network clients; any slot filled before the kit initialises is kept (tests).
    AdSources sources;
    AdStats stats;

    KestraSdk();
    ~KestraSdk() override;

    // The live kit, initialised; the first one in the loaded scenes when none
    // is stored yet. Null only when no loaded scene holds the kit.
    static KestraSdk* Instance(core::World& world);

    void Awake() override;
    void Update() override;

    void ShowSequence(int sequenceId);
    void ShowBanner();
    void HideBanner();
    void ShowSplashAd();
    void MoreFun();
    void RateUs();
    void LogScreen(const std::string& title);
    void SetGenderAge(AnalyticsGender gender, int32_t age);
    bool showKestraInterstitial();
    bool isPartnerRewardedAvailable();
    bool ShowPartnerRewardedAd();

    // A full-screen ad (or the cross-promotion interstitial) is up and takes all input.
    bool isShowingFullScreenAd() const;
    // Closes whatever full-screen ad is up, as its close control would.
    void closeFullScreenAd();

    static void describe(core::Describe<KestraSdk>& d);

private:
    void initialize();
    void adoptSettings();
    void spawnScreens();
    void initAdNetwork(AdNetwork adNetwork);
    void initializePrimaryBanner();
    void initializePrimaryInterstitial();
    void initializePrimaryRewardedVideo();
    void initializePartnerAds() {}
    void initializeSecondary();
    bool showAdNetwork(AdNetwork currNetwork);
    void ShowFailover(AdNetwork current, AdNetwork failOver);
    bool ShowPrimaryInterstitial();
    bool ShowPrimaryRewardedVideo();
    bool ShowSecondary();
    bool ShowPartnerAd();
    void preloadSecondary();
    AdNetworkStats* statsOf(AdNetwork network);
    void hideBannerOnSceneChange();

    static inline core::Ref<KestraSdk> instance_;
    static inline const core::ClassWideReset instanceReset_{instance_};
    std::unique_ptr<AdHost> host_;
    std::string secondaryKeyGiven_;  // handed over by initializeSecondary
    std::string bannerScene_;        // the scene the banner was shown in
};

// A small test component for the kit: the splash ad when created, sequence 0 on `Show`.
class TestPromo : public core::Behaviour {
public:
    void Awake() override;
    void Show();

    static void describe(core::Describe<TestPromo>& d);
};
