#include "ads/kestra_sdk.hpp"

#include "ads/cross_promo.hpp"
#include "core/net/http_system.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"

#include <ctime>
#include <fmt/format.h>

DM_REGISTER_COMPONENT(KestraSdk);
DM_REGISTER_COMPONENT(TestPromo);

// A value outside the enum's name list comes back as its number, so a log line can still tell it
// apart.
std::string adNetworkName(AdNetwork network) {
    const auto names = enumNames(AdNetwork{});
    const auto value = static_cast<int32_t>(network);
    if (value >= 0 && static_cast<size_t>(value) < names.size()) return std::string(names[value]);
    return std::to_string(value);
}

namespace core {
// Reads one sequence strictly: an unknown key or a field its codec refuses ends the read. Keys
// left out keep what out already holds, so a fresh struct keeps skipFirst true unless the data
// says otherwise.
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
    // These two checks wait for the end of the loop, when both fields are in whatever the key
    // order. With three networks the count may be 0, 1 or 2; an empty list has no count that could
    // index it.
    if (out.adSequence.empty()) return ctx.fail("an ad sequence needs at least one network");
    if (out.count < 0 || static_cast<size_t>(out.count) >= out.adSequence.size())
        return ctx.fail("an ad sequence's count must index its networks");
    return true;
}
}  // namespace core

namespace {

constexpr std::string_view kPartnerNote =
    "Partner video ads have no client of their own: serve them through the primary network's mediation";

// What a development build asks the primary network for instead of the game's own units.
PrimaryTestUnits testUnits(const core::AppSettings& settings) {
    // The three ids are matched by position, so swapping two of them would still compile.
    return {settings.get("adsPrimaryTestBannerId"), settings.get("adsPrimaryTestInterstitialId"),
            settings.get("adsPrimaryTestRewardedId")};
}

void adopt(std::string& field, const core::AppSettings& settings, std::string_view key) {
    if (field.empty()) field = settings.get(key);
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 100 becomes 2000.
    return local.tm_year + 1900;
}

}  // namespace

KestraSdk::KestraSdk() = default;
KestraSdk::~KestraSdk() = default;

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
        .field("fullScreenTemplate", &KestraSdk::fullScreenTemplate)
        .field("bannerTemplate", &KestraSdk::bannerTemplate)
        .method("ShowSequence", &KestraSdk::ShowSequence)
        .method("ShowBanner", &KestraSdk::ShowBanner)
        .method("HideBanner", &KestraSdk::HideBanner)
        .method("ShowSplashAd", &KestraSdk::ShowSplashAd)
        .method("MoreFun", &KestraSdk::MoreFun)
        .method("RateUs", &KestraSdk::RateUs)
        .method("LogScreen", &KestraSdk::LogScreen);
}

// ---- Creation and initialisation ------------------------------------------------

KestraSdk* KestraSdk::Instance(core::World& world) {
    // A kit found here is stored and initialised at once, possibly before its own Awake has run,
    // so callers need not care about creation order. The initialized flag turns the later call
    // from Awake into a no-op.
    if (!instance_) {
        instance_ = world.FindObjectOfType<KestraSdk>();
        if (instance_) world.DontDestroyOnLoad(instance_->gameObject());
    }
    if (instance_) instance_->initialize();
    return instance_.get();
}

void KestraSdk::Awake() {
    world().system<core::Device>().setSleepTimeout(core::kSleepNever);
    // A second kit, such as one in a reloaded scene, removes its own object and leaves the stored
    // one in place. When Instance has already stored this very object, the test lets it through.
    if (instance_ && instance_.get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    initialize();
    world().DontDestroyOnLoad(gameObject());
}

void KestraSdk::adoptSettings() {
    const auto& settings = world().system<core::Device>().settings();
    adopt(gpMoreFunURL, settings, "adsMoreFunUrl");
    adopt(gpPrimaryBannerID, settings, "adsPrimaryBannerId");
    adopt(gpPrimaryInterstitialID, settings, "adsPrimaryInterstitialId");
    adopt(gpPrimaryRewardedID, settings, "adsPrimaryRewardedId");
    adopt(gpPartnerAdsID, settings, "adsPartnerAdsId");
    adopt(gpSplashApplicationID, settings, "adsSplashApplicationId");
    adopt(gpSecondarySdkKey, settings, "adsSecondarySdkKey");
}

void KestraSdk::spawnScreens() {
    core::World& w = world();
    host_ = std::make_unique<AdHost>(w, w.system<core::HttpSystem>().http());
    host_->report = [this](std::string_view event, std::string_view source) {
        // analytics is looked up when an event is reported rather than captured, because the slot
        // may still be empty while the host is being built.
        if (sources.analytics) sources.analytics->logEvent(event, {{"source", std::string(source)}});
    };
    if (fullScreenTemplate)
        if (auto* view = w.Instantiate(fullScreenTemplate, {0, 0, 0}, core::identityQuat(), &transform()))
            host_->fullScreen = view->GetComponentInChildren<FullScreenAdView>();
    if (bannerTemplate)
        if (auto* view = w.Instantiate(bannerTemplate, {0, 0, 0}, core::identityQuat(), &transform()))
            host_->banner = view->GetComponentInChildren<BannerAdView>();
}

// The order of steps matters. Settings are adopted before the gp fields are copied into the
// working ones, the host exists before the sources are filled from it, and the primary network is
// handed those sources, so it comes after both. The ad requests go through primaryAdNetwork and
// therefore come last.
void KestraSdk::initialize() {
    if (initialized) return;
    adoptSettings();
    secondarySdkKey = gpSecondarySdkKey;
    moreFunURL = gpMoreFunURL;
    primaryBannerID = gpPrimaryBannerID;
    primaryInterstitialID = gpPrimaryInterstitialID;
    primaryRewardedID = gpPrimaryRewardedID;
    partnerAdsID = gpPartnerAdsID;
    store = "google";
    // ShowSequence indexes this list by sequence id, so adSequences must not grow from here on.
    stats.sequenceRequests.assign(adSequences.size(), 0);

    spawnScreens();
    fillAdSources(sources, *host_);
    // The splash slot and the three primary slots are used without a null check from here, so each
    // must be filled by now, either beforehand or by fillAdSources.
    sources.splash->initialize(gpSplashApplicationID);
    auto& device = world().system<core::Device>();
    primaryAdNetwork = std::make_unique<PrimaryAdNetwork>(world().log(), *sources.primaryBanner,
                                                          *sources.primaryInterstitial, *sources.primaryRewarded,
                                                          device.isDevelopmentBuild(), testUnits(device.settings()));

    if (CrossPromo)
        if (auto* copy = world().Instantiate(CrossPromo, {0, 0, 0}, core::identityQuat(), &transform()))
            crossPromo = copy->GetComponentInChildren<::CrossPromo>();
    initializePrimaryBanner();
    // A network named in several sequences is visited each time; the init flags hold the
    // interstitial and rewarded requests to one each. A network that no sequence names gets no
    // request here.
    for (const AdSequence& sequence : adSequences) {
        for (AdNetwork network : sequence.adSequence) initAdNetwork(network);
        initAdNetwork(sequence.failOver);
    }
    initialized = true;
}

// The size comes from the scene data, so it is range-checked as a number: a value below 0 or past
// SmartBanner requests no banner. The flag is set either way, so the later call from ShowBanner
// does not try again.
void KestraSdk::initializePrimaryBanner() {
    if (initPrimaryBanner) return;
    const auto size = static_cast<int32_t>(primaryBannerSize);
    if (size >= 0 && size <= static_cast<int32_t>(BannerSize::SmartBanner))
        primaryAdNetwork->RequestBanner(primaryBannerID, primaryBannerSize, primaryBannerPosition);
    initPrimaryBanner = true;
}

void KestraSdk::initAdNetwork(AdNetwork adNetwork) {
    switch (adNetwork) {
        case AdNetwork::PRIMARYINTERSTITIAL: return initializePrimaryInterstitial();
        case AdNetwork::PRIMARYREWARDEDVIDEO: return initializePrimaryRewardedVideo();
        case AdNetwork::SECONDARY: return initializeSecondary();
        case AdNetwork::PARTNERADS: return initializePartnerAds();
        // EMPTY has no ad to fetch, and KESTRAINTERSTITIAL is shown by crossPromo, which
        // initialize spawns itself.
        case AdNetwork::EMPTY:
        case AdNetwork::KESTRAINTERSTITIAL: return;
    }
}

// Requests only the first ad; ShowPrimaryInterstitial asks for a successor after each show.
void KestraSdk::initializePrimaryInterstitial() {
    if (initPrimaryInterstitial) return;
    primaryAdNetwork->RequestInterstitial(primaryInterstitialID);
    initPrimaryInterstitial = true;
}

void KestraSdk::initializePrimaryRewardedVideo() {
    if (initPrimaryRewarded) return;
    primaryAdNetwork->RequestRewardBasedVideo(primaryRewardedID);
    initPrimaryRewarded = true;
}

// No flag of its own: it runs for every SECONDARY in the sequences and fail-overs.
void KestraSdk::initializeSecondary() {
    // This stays empty until a sequence names SECONDARY, and preloadSecondary does nothing while
    // it is empty, so the network is not loaded for a game that does not use it.
    secondaryKeyGiven_ = secondarySdkKey;
    preloadSecondary();
}

// Can be called repeatedly: with no key, an ad ready or a load under way it does nothing, so no
// second load is started on top of the first.
void KestraSdk::preloadSecondary() {
    FullScreenAds& secondary = *sources.secondaryInterstitial;
    if (!secondaryKeyGiven_.empty() && !secondary.isLoaded() && !secondary.isLoading()) secondary.load(secondaryKeyGiven_);
}

// ---- Sequences --------------------------------------------------------------------

void KestraSdk::ShowSequence(int sequenceId) {
    // The size is cast to int before 1 is taken off, since an unsigned 0 - 1 would wrap. With no
    // sequences the limit is -1 and every id is refused.
    if (sequenceId < 0 || sequenceId > static_cast<int>(adSequences.size()) - 1) return;
    // Counted before the checks below, so a skipped first request is in the total too.
    ++stats.sequenceRequests[sequenceId];
    AdSequence& s = adSequences[sequenceId];
    // The loader refuses such a sequence; one built in code must not crash the game.
    if (s.count < 0 || static_cast<size_t>(s.count) >= s.adSequence.size()) return;
    const AdNetwork n = s.adSequence[s.count];
    // The && means isFirst is read, and so cleared, only when skipFirst is set. The skipped
    // request returns before the count moves, so the second request still gets the network at the
    // starting count.
    if (s.skipFirst && s.IsFirst()) return;
    // n was taken before this step. With three networks and count 2, the third is shown now and
    // the count wraps to 0 for the next request.
    s.Count((s.Count() + 1) % static_cast<int32_t>(s.adSequence.size()));
    auto& log = world().log();
    // This logs the count of the next request, while the name after it is the network asked now.
    log.info(std::to_string(s.Count()));
    log.info(adNetworkName(n));
    if (!showAdNetwork(n)) ShowFailover(n, s.failOver);
}

// Null for a value past the counters; a negative one lands there too, because the cast to size_t
// makes it huge. Callers must test the result.
AdNetworkStats* KestraSdk::statsOf(AdNetwork network) {
    const auto index = static_cast<size_t>(network);
    return index < stats.networks.size() ? &stats.networks[index] : nullptr;
}

// False sends ShowSequence to the fail-over. EMPTY and KESTRAINTERSTITIAL count as shown even when
// nothing appears, so neither leads there.
bool KestraSdk::showAdNetwork(AdNetwork currNetwork) {
    bool result = true;
    switch (currNetwork) {
        case AdNetwork::EMPTY: break;
        case AdNetwork::PRIMARYINTERSTITIAL: result = ShowPrimaryInterstitial(); break;
        case AdNetwork::KESTRAINTERSTITIAL:
            if (crossPromo) crossPromo->showPryzeAds();
            break;
        case AdNetwork::PRIMARYREWARDEDVIDEO: result = ShowPrimaryRewardedVideo(); break;
        case AdNetwork::SECONDARY: result = ShowSecondary(); break;
        case AdNetwork::PARTNERADS: result = ShowPartnerAd(); break;
    }
    if (AdNetworkStats* counts = statsOf(currNetwork)) {
        ++counts->asked;
        // Exactly one outcome rises per request, so asked stays equal to shown plus failed.
        ++(result ? counts->shown : counts->failed);
    }
    return result;
}

// A fail-over that fails is tried a second time, and that second result is dropped. Both tries go
// through showAdNetwork, so two failures add 2 to asked and failed but only 1 to failOvers. A
// fail-over equal to the network that just failed is not tried at all.
void KestraSdk::ShowFailover(AdNetwork current, AdNetwork failOver) {
    auto& log = world().log();
    log.info("Failed: " + adNetworkName(current));
    if (failOver == current) return;
    if (AdNetworkStats* counts = statsOf(failOver)) ++counts->failOvers;
    const bool r = showAdNetwork(failOver);
    log.info(std::string("fail over result ") + (r ? "True" : "False"));
    if (!r) showAdNetwork(failOver);
}

bool KestraSdk::ShowPrimaryInterstitial() {
    const bool shown = primaryAdNetwork->ShowInterstitial();
    // Asked for whether or not the show worked, so a failed show also prepares for the next
    // request.
    primaryAdNetwork->RequestInterstitial(primaryInterstitialID);
    return shown;
}

bool KestraSdk::ShowPrimaryRewardedVideo() {
    FullScreenAds* video = primaryAdNetwork->rewardBasedVideo;
    // The && chain stops at the first false, so show is called only on an existing, loaded video.
    const bool shown = video && video->isLoaded() && video->show();
    primaryAdNetwork->RequestRewardBasedVideo(primaryRewardedID);
    return shown;
}

// The preload before the show starts a new load if an earlier one ended without an ad. The one
// after it asks for the successor of the ad just used. Either call does nothing when an ad is
// ready or on its way.
bool KestraSdk::ShowSecondary() {
    preloadSecondary();
    FullScreenAds& secondary = *sources.secondaryInterstitial;
    const bool shown = secondary.isLoaded() && secondary.show();
    preloadSecondary();
    return shown;
}

bool KestraSdk::ShowPartnerAd() {
    world().log().info(kPartnerNote);
    // False makes a sequence that names PARTNERADS move on to its fail-over.
    return false;
}

// ---- The rest of the surface --------------------------------------------------------

void KestraSdk::ShowBanner() {
    if (!primaryAdNetwork || !primaryAdNetwork->bannerView) return;
    initializePrimaryBanner();
    primaryAdNetwork->bannerView->show();
    bannerScene_ = world().activeScene().name;
}

void KestraSdk::HideBanner() {
    if (primaryAdNetwork && primaryAdNetwork->bannerView) primaryAdNetwork->bannerView->hide();
}

void KestraSdk::ShowSplashAd() {
    if (sources.splash) sources.splash->show();
}

void KestraSdk::MoreFun() {
    if (StoreName == AndroidStore::Google || StoreName == AndroidStore::Amazon)
        world().system<core::Device>().openUrl(moreFunURL);
}

void KestraSdk::RateUs() {
    auto& device = world().system<core::Device>();
    const char* page = StoreName == AndroidStore::Google   ? "adsGooglePlayDetailsUrl"
                       : StoreName == AndroidStore::Amazon ? "adsAmazonAppUrl"
                                                           : nullptr;
    // The identifier is appended directly, so the address in the settings must end just where it
    // belongs, for example after "id=". Stores other than the two above have no page and open
    // nothing.
    if (page) device.openUrl(device.settings().get(page) + device.bundleIdentifier());
}

void KestraSdk::LogScreen(const std::string& title) {
    if (sources.analytics) sources.analytics->logEvent(title);
}

void KestraSdk::SetGenderAge(AnalyticsGender gender, int32_t age) {
    // Can be one year late: age 30 in the year 2000 gives 1970, though a player whose birthday is
    // still to come was born in 1969.
    const int year = currentYear() - age;
    if (sources.analytics) {
        sources.analytics->setUserGender(gender);
        sources.analytics->setUserBirthYear(year);
    }
    const auto names = enumNames(AnalyticsGender{});
    const auto index = static_cast<size_t>(gender);
    const std::string name = index < names.size() ? std::string(names[index]) : std::to_string(index);
    world().log().info(fmt::format("Gender set : {} Birth year: {}", name, year));
}

// True says only that the call was made, even with no crossPromo object. Unlike the matching case
// in showAdNetwork, this leaves the stats alone.
bool KestraSdk::showKestraInterstitial() {
    if (crossPromo) crossPromo->showPryzeAds();
    return true;
}

bool KestraSdk::isPartnerRewardedAvailable() { return true; }

bool KestraSdk::ShowPartnerRewardedAd() {
    world().log().info(kPartnerNote);
    return true;
}

bool KestraSdk::isShowingFullScreenAd() const {
    return sources.anyShowing() || (crossPromo && crossPromo->isShowing());
}

// The cross-promotion is not one of the sources, so it is asked and closed separately.
void KestraSdk::closeFullScreenAd() {
    sources.closeShowing();
    if (crossPromo && crossPromo->isShowing()) crossPromo->closePromoGame();
}

// A banner belongs to the screen that asked for it: it never follows the player into a run.
void KestraSdk::hideBannerOnSceneChange() {
    // An empty name means there is no banner to follow. Clearing it before the hide makes this
    // happen once per show, not on each frame. Scenes are compared by name, so two with the same
    // name count as one.
    if (!bannerScene_.empty() && bannerScene_ != world().activeScene().name) {
        bannerScene_.clear();
        HideBanner();
    }
}

void KestraSdk::Update() {
    // Unscaled time keeps the sources moving while a full-screen ad holds the time scale at 0.
    sources.update(world().time.unscaledDeltaTime);
    if (host_) host_->tracking.update();
    hideBannerOnSceneChange();
}

// ---- TestPromo ----------------------------------------------------------------------

void TestPromo::describe(core::Describe<TestPromo>& d) { d.method("Show", &TestPromo::Show); }

// Works whichever Awake runs first, since Instance finds and initialises the kit itself.
void TestPromo::Awake() {
    if (auto* kit = KestraSdk::Instance(world())) kit->ShowSplashAd();
}

void TestPromo::Show() {
    if (auto* kit = KestraSdk::Instance(world())) kit->ShowSequence(0);
}
