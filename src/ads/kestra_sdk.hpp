#pragma once
// The game's own ad kit: screens ask it for an ad sequence by number and it
// decides, by each sequence's rotation and fail-over, which ad source shows.
// It also owns the banner, the splash ad and the two store links.
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {
class World;
}

enum class AdNetwork : int32_t {
    EMPTY = 0,
    PRIMARYINTERSTITIAL = 1,
    KESTRAINTERSTITIAL = 2,
    PRIMARYREWARDEDVIDEO = 3,
    SECONDARY = 4,
    PARTNERADS = 5,
};
constexpr auto enumNames(AdNetwork) {
    return std::array<std::string_view, 6>{"EMPTY",          "PRIMARYINTERSTITIAL", "KESTRAINTERSTITIAL",
                                           "PRIMARYREWARDEDVIDEO", "SECONDARY",    "PARTNERADS"};
}
// The enumeration name, or the decimal value for one outside the list.
std::string adNetworkName(AdNetwork network);

enum class BannerSize : int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
constexpr auto enumNames(BannerSize) {
    return std::array<std::string_view, 5>{"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
}

enum class AndroidStore : int32_t { Google = 0, Amazon = 1 };
constexpr auto enumNames(AndroidStore) { return std::array<std::string_view, 2>{"Google", "Amazon"}; }

// Where the primary network's banner sits on the screen.
enum class AdPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
constexpr auto enumNames(AdPosition) {
    return std::array<std::string_view, 7>{"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
}

enum class AnalyticsGender : int32_t { Male = 0, Female = 1, Unspecified = 2 };
constexpr auto enumNames(AnalyticsGender) { return std::array<std::string_view, 3>{"Male", "Female", "Unspecified"}; }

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

class KestraSdk : public core::Behaviour {
public:
    // ---- Settings from the scene data.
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

    // ---- Working state.
    bool initialized = false;
    std::string moreFunURL, primaryBannerID, primaryInterstitialID, primaryRewardedID, partnerAdsID, secondarySdkKey;
    std::string store;
    bool initPrimaryBanner = false, initPrimaryInterstitial = false, initPrimaryRewarded = false;

    // The live kit, initialised; the first one in the loaded scenes when none
    // is stored yet. Null only when no loaded scene holds the kit.
    static KestraSdk* Instance(core::World& world);

    void Awake() override;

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
    static inline core::Ref<KestraSdk> instance_;
    void initialize();
};

// A small test component for the kit: the splash ad when created, sequence 0 on `Show`.
class TestPromo : public core::Behaviour {
public:
    void Awake() override;
    void Show();

    static void describe(core::Describe<TestPromo>& d);
};
