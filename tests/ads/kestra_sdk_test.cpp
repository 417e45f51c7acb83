#include "scripted_ads.hpp"

#include "core/objects/report.hpp"
#include "core/engine/device.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

namespace {

using ads_test::ScriptedKit;
using ads_test::sequence;
using enum AdNetwork;

// Compared as a whole line, so it must match the kit's message to the letter.
const std::string kPartnerNote =
    "Partner video ads have no client of their own: serve them through the primary network's mediation";

// One sequence asked `lines.size()` times; each request writes exactly those lines.
struct RotationCase {
    const char* name;
    AdSequence sequence;
    bool interstitialReady = false;
    // Each inner list is the complete output of one request; an empty list demands silence.
    std::vector<std::vector<std::string>> lines;
    int countAfter = 0;
};

TEST(KestraSdkRotation, EachRequestLogsAndShowsAsTheSequenceSays) {
    // The number logged first is the position after this request, already wrapped. With three
    // entries, four requests log 1, 2, 0, 1 and the count ends at 1, while the names logged are
    // those of entries 0, 1, 2, 0. EMPTY counts as a success, which is why failing over to it
    // gives True.
    const std::vector<RotationCase> cases = {
        {"skip-first shows nothing the first time, then starts at entry 0",
         sequence({PRIMARYINTERSTITIAL, SECONDARY}, EMPTY, true), true,
         {{}, {"1", "PRIMARYINTERSTITIAL"}, {"0", "SECONDARY", "Failed: SECONDARY", "fail over result True"}},
         0},
        {"without skip-first the first request shows entry 0 and the rotation wraps",
         sequence({EMPTY, KESTRAINTERSTITIAL, EMPTY}, SECONDARY, false), false,
         {{"1", "EMPTY"}, {"2", "KESTRAINTERSTITIAL"}, {"0", "EMPTY"}, {"1", "EMPTY"}},
         1},
        {"partner ads always fail over, here to a loaded interstitial",
         sequence({PARTNERADS}, PRIMARYINTERSTITIAL, false), true,
         {{"0", "PARTNERADS", kPartnerNote, "Failed: PARTNERADS", "fail over result True"},
          {"0", "PARTNERADS", kPartnerNote, "Failed: PARTNERADS", "fail over result True"}},
         0},
        {"a fail-over equal to the failed network logs only the failure",
         sequence({PARTNERADS}, PARTNERADS, false), false,
         {{"0", "PARTNERADS", kPartnerNote, "Failed: PARTNERADS"}},
         0},
        {"a failing fail-over is asked a second time, silently",
         sequence({PRIMARYINTERSTITIAL}, PARTNERADS, false), false,
         {{"0", "PRIMARYINTERSTITIAL", "Failed: PRIMARYINTERSTITIAL", kPartnerNote, "fail over result False",
           kPartnerNote}},
         0},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new kit for each case starts the rotation at entry 0 with its first-time flag unused.
        ScriptedKit k({c.sequence});
        k.interstitial->ready = c.interstitialReady;
        // Keeps the secondary network failing, so an entry naming it has to go to the fail-over.
        k.secondary->ready = false;
        k.newLines();
        for (const auto& expected : c.lines) {
            k.kit->ShowSequence(0);
            EXPECT_EQ(k.newLines(), expected);
        }
        EXPECT_EQ(k.kit->adSequences[0].Count(), c.countAfter);
    }
}

TEST(KestraSdkRotation, SequencesPastTheEndDoNothingAndSkipFirstIsPerSequence) {
    ScriptedKit k({sequence({PRIMARYINTERSTITIAL}, EMPTY, true), sequence({PRIMARYINTERSTITIAL}, EMPTY, true),
                   sequence({PRIMARYINTERSTITIAL}, EMPTY, false)});
    // With an ad loaded, a wrongly accepted index would be visible as a show.
    k.interstitial->ready = true;
    k.newLines();
    k.kit->ShowSequence(3);
    k.kit->ShowSequence(-1);
    EXPECT_TRUE(k.newLines().empty());
    EXPECT_EQ(k.interstitial->shows, 0);

    k.kit->ShowSequence(0);  // skipped: the first request on sequence 0
    k.kit->ShowSequence(1);  // skipped too: sequence 1 has its own first time
    k.kit->ShowSequence(2);
    k.kit->ShowSequence(0);
    // Of the four valid requests, the first on sequence 0 and the first on sequence 1 are skipped,
    // which leaves two shows.
    EXPECT_EQ(k.interstitial->shows, 2);
    EXPECT_FALSE(k.kit->adSequences[0].isFirst);
    EXPECT_FALSE(k.kit->adSequences[1].isFirst);
    EXPECT_TRUE(k.kit->adSequences[2].isFirst) << "isFirst is never touched without skipFirst";
    // Skipped requests are counted too, while the out-of-range requests 3 and -1 leave no trace.
    EXPECT_EQ(k.kit->stats.sequenceRequests, (std::vector<int>{2, 1, 1}));
}

TEST(KestraSdkNetworks, EveryShowAttemptRequestsAFreshAdWhetherOrNotOneWasLoaded) {
    ScriptedKit k({sequence({PRIMARYINTERSTITIAL, PRIMARYREWARDEDVIDEO}, EMPTY, false)});
    // Initialisation asks once for each format a sequence names.
    EXPECT_EQ(k.interstitial->loads.size(), 1u);
    EXPECT_EQ(k.rewarded->loads.size(), 1u);
    // The banner is loaded at the start even though this sequence does not name it.
    EXPECT_EQ(k.banner->loads.size(), 1u);

    // The two requests go to entry 0 and then entry 1, so each format fails once and asks once
    // more, bringing both to two loads.
    k.kit->ShowSequence(0);  // nothing loaded
    k.kit->ShowSequence(0);
    EXPECT_EQ(k.interstitial->loads.size(), 2u);
    EXPECT_EQ(k.rewarded->loads.size(), 2u);
    EXPECT_EQ(k.interstitial->shows + k.rewarded->shows, 0);

    // From here both attempts succeed, and showing an ad also triggers a load: one at the start,
    // one after the failure and one after the show make three.
    k.interstitial->ready = k.rewarded->ready = true;
    k.kit->ShowSequence(0);
    k.kit->ShowSequence(0);
    EXPECT_EQ(k.interstitial->shows, 1);
    EXPECT_EQ(k.rewarded->shows, 1);
    EXPECT_EQ(k.interstitial->loads.size(), 3u);
    EXPECT_EQ(k.interstitial->loads.back(), "house-interstitial");

    // Network statistics are indexed by the enum value. The two requests that reached the
    // interstitial are one failure and one show.
    const AdNetworkStats& primary = k.kit->stats.networks[static_cast<size_t>(PRIMARYINTERSTITIAL)];
    EXPECT_EQ(primary.asked, 2);
    EXPECT_EQ(primary.shown, 1);
    EXPECT_EQ(primary.failed, 1);
}

TEST(KestraSdkNetworks, DevelopmentBuildsAskForTheTestUnits) {
    core::WorldOptions options;
    // Has to be set before the kit is built, because the first loads happen during initialisation.
    options.devBuild = true;
    ScriptedKit k({sequence({PRIMARYINTERSTITIAL, PRIMARYREWARDEDVIDEO}, EMPTY, false)}, options);
    EXPECT_EQ(k.interstitial->loads.front(), "test-interstitial");
    EXPECT_EQ(k.rewarded->loads.front(), "test-rewarded");
    EXPECT_EQ(k.banner->loads.front(), "test-banner");
    EXPECT_EQ(k.kit->primaryInterstitialID, "house-interstitial") << "the setting itself is kept";
}

TEST(KestraSdkSurface, StoreLinksBannerSplashAndAnalytics) {
    ScriptedKit k({sequence({EMPTY}, EMPTY, false)});
    auto& device = k.world->system<core::Device>();

    k.kit->RateUs();
    k.kit->StoreName = AndroidStore::Amazon;
    k.kit->RateUs();
    k.kit->MoreFun();
    k.kit->StoreName = static_cast<AndroidStore>(7);
    k.kit->RateUs();
    k.kit->MoreFun();
    // Five store calls were made but exactly three addresses are expected, so an extra page opened
    // by any of them fails the test.
    EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{
                                       "https://deadmile.example.com/store/apps/details?id=com.deadmile.game",
                                       "https://deadmile.example.com/gp/mas/dl/android?p=com.deadmile.game",
                                       "https://deadmile.example.com/store"}));

    k.kit->ShowBanner();
    k.kit->ShowBanner();
    EXPECT_EQ(k.banner->loads.size(), 1u) << "the banner is requested once, at initialisation";
    EXPECT_EQ(k.banner->shows, 2);

    k.kit->ShowSplashAd();
    EXPECT_EQ(k.splash->applicationId, "house-splash");
    EXPECT_EQ(k.splash->shows, 1);

    k.newLines();
    k.kit->LogScreen("Garage");
    k.kit->SetGenderAge(AnalyticsGender::Female, 30);
    // The expected birth year depends on the day of the run, so it is worked out from the local
    // calendar. tm_year counts from 1900: a value of 124 gives 124 + 1900 - 30 = 1994.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900 - 30;
    EXPECT_EQ(k.analytics->events, (std::vector<std::string>{"Garage"}));
    EXPECT_EQ(k.analytics->gender, 1);
    EXPECT_EQ(k.analytics->birthYear, year);
    EXPECT_EQ(k.newLines(), (std::vector<std::string>{"Gender set : Female Birth year: " + std::to_string(year)}));

    EXPECT_TRUE(k.kit->isPartnerRewardedAvailable());
    EXPECT_TRUE(k.kit->ShowPartnerRewardedAd());
    EXPECT_TRUE(k.kit->showKestraInterstitial());
    // Three calls that all return true leave a single note between them.
    EXPECT_EQ(k.newLines(), (std::vector<std::string>{kPartnerNote}));
    EXPECT_EQ(device.sleepTimeout(), core::kSleepNever);
}

TEST(KestraSdkLifecycle, ALaterCopyDestroysItselfAndInstanceFindsTheLiveOne) {
    ScriptedKit k({sequence({EMPTY}, EMPTY, false)});
    EXPECT_EQ(KestraSdk::Instance(*k.world), k.kit);
    core::GameObject* copy = k.world->createObject("SecondKit");
    copy->AddComponent<KestraSdk>();
    // One step is enough for the second kit to go, and the whole object has to vanish, not just
    // its component.
    k.world->step();
    EXPECT_EQ(k.world->Find("SecondKit"), nullptr);
    EXPECT_EQ(KestraSdk::Instance(*k.world), k.kit);
}

TEST(KestraSdkReport, TheAdsSectionCountsRequestsOutcomesAndFailOvers) {
    ScriptedKit k({sequence({PRIMARYINTERSTITIAL}, PARTNERADS, false), sequence({EMPTY}, EMPTY, true)});
    // The interstitial is not ready, so it fails once. Its fail-over is counted once but asked
    // twice, because a failing fail-over is tried again; that gives PARTNERADS two asked, two
    // failed and one fail-over.
    k.kit->ShowSequence(0);
    // Skipped as a first request, yet still counted as a request on its sequence.
    k.kit->ShowSequence(1);
    nlohmann::json report;
    core::fillReportSections(*k.world, report);
    const nlohmann::json& ads = report["ads"];
    EXPECT_EQ(ads["sequences"], nlohmann::json::parse(R"([{"requests": 1}, {"requests": 1}])"));
    EXPECT_EQ(ads["networks"]["PRIMARYINTERSTITIAL"],
              nlohmann::json::parse(R"({"asked": 1, "shown": 0, "failed": 1, "failOvers": 0})"));
    EXPECT_EQ(ads["networks"]["PARTNERADS"],
              nlohmann::json::parse(R"({"asked": 2, "shown": 0, "failed": 2, "failOvers": 1})"));
    EXPECT_EQ(ads["networks"]["EMPTY"]["asked"], 0) << "the skipped first request asks nobody";
    EXPECT_TRUE(ads["adsEnabling"].is_null()) << "no configuration feed in this world";
    // The list is present but empty when no game has been picked.
    EXPECT_EQ(ads["crossPromoPicks"]["CrossPromo"], nlohmann::json::array());
}

}  // namespace
