// The ad clients against a real HTTP server on the loopback interface.
#include "ads/analytics.hpp"
#include "ads/vast_ads.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "support/local_server.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AdServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        httplib::Server& server = local.server;
        const std::string picture = fileBytes(std::string(DM_ASSET_DIR) + "/ads/creatives/house_interstitial.png");
        server.Get("/vast/house.xml", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(vastDocument(), "application/xml");
        });
        server.Get("/creative.png", [picture](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture, "image/png");
        });
        server.Get("/track/impression", [this](const httplib::Request&, httplib::Response& res) {
            ++impressions;
            res.set_content("", "text/plain");
        });
        server.Get("/track/click", [this](const httplib::Request&, httplib::Response& res) {
            ++clicks;
            res.set_content("", "text/plain");
        });
        server.Get("/vast/broken.xml", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server.Get("/vast/hang.xml", [this](const httplib::Request&, httplib::Response& res) {
            stall.wait();
            res.set_content("late", "text/plain");
        });
        server.Get("/vast/huge.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "application/xml");
        });
        server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(postsMutex);
            posts.push_back(req.body);
            res.set_content("", "text/plain");
        });
        server.Post("/collect-broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        ASSERT_TRUE(local.start());
    }
    // Before the counters the handlers write go.
    void TearDown() override { local.stop(); }

    std::string base() const { return local.address(""); }

    // One image ad whose picture, impression and click tracking all lead back to this server. The
    // click-through address lies elsewhere; the test only checks that the device recorded it as
    // opened.
    std::string vastDocument() const {
        return R"(<VAST version="4.1"><Ad id="house"><InLine><Impression><![CDATA[)" + base() +
               R"(/track/impression]]></Impression><Creatives><Creative><CompanionAds><Companion>)"
               R"(<StaticResource creativeType="image/png"><![CDATA[)" +
               base() + R"(/creative.png]]></StaticResource><CompanionClickThrough>)"
               R"(https://deadmile.example.com/store/apps/rust-runner</CompanionClickThrough>)"
               R"(<CompanionClickTracking><![CDATA[)" +
               base() + "/track/click]]></CompanionClickTracking></Companion></CompanionAds></Creative></Creatives>"
                        "</InLine></Ad></VAST>";
    }

    // Runs the frame loop, waiting on the sockets between frames, until `done` or about 5 s.
    template <class Done>
    void pumpUntil(testing_support::TestWorld& world, core::Http& http, Done done) {
        // At most 500 turns of up to 10 ms each. `done` runs before every turn, which is why
        // callers put their client's update inside it. Running out of turns is not reported, so
        // callers must check the outcome afterwards.
        for (int i = 0; i < 500 && !done(); ++i) {
            http.waitForActivity(10ms);
            http.update();
            world->step();
        }
    }

    testing_support::LocalServer local;
    testing_support::Gate& stall = local.gate();
    std::atomic<int> impressions{0}, clicks{0};
    std::mutex postsMutex;
    std::vector<std::string> posts;

    // Locked because the server's thread may be appending a post at the same moment.
    size_t postCount() {
        std::lock_guard lock(postsMutex);
        return posts.size();
    }
};

// Joins an ad host, a full-screen view and the ads under test, and records their events. The
// callbacks capture this, so a Client must stay where it was built, and the world and Http passed
// in must outlive it.
struct Client {
    Client(testing_support::TestWorld& world, core::Http& http, const std::string& pattern)
        : host(*world, http), ads(host, "Primary interstitial", pattern) {
        auto* view = world->Instantiate("ads/full_screen_ad", {0, 0, 0}, core::identityQuat());
        host.fullScreen = view->GetComponent<FullScreenAdView>();
        ads.events.loaded = [this] { ++loaded; };
        ads.events.failedToLoad = [this](const std::string& why) { failures.push_back(why); };
    }
    void update() {
        host.tracking.update();
        ads.update();
    }
    // Declared before ads, because members are built in this order and ads is constructed from
    // host.
    AdHost host;
    VastFullScreenAds ads;
    int loaded = 0;
    std::vector<std::string> failures;
};

TEST_F(AdServerTest, AnInterstitialIsFetchedShownAndItsImpressionAndClickTracked) {
    testing_support::TestWorld world;
    core::Http http(world.log, DM_ASSET_DIR);
    Client client(world, http, base() + "/vast/{adUnit}.xml");
    client.ads.load("house");
    pumpUntil(world, http, [&] {
        client.update();
        return client.loaded > 0 || !client.failures.empty();
    });
    ASSERT_EQ(client.loaded, 1) << (client.failures.empty() ? "" : client.failures[0]);

    ASSERT_TRUE(client.ads.show());
    EXPECT_TRUE(client.host.fullScreen->isShowing());
    EXPECT_TRUE(world->time.held());
    EXPECT_FALSE(client.ads.isLoaded()) << "an ad is shown once";
    pumpUntil(world, http, [&] {
        client.update();
        return impressions > 0;
    });
    EXPECT_EQ(impressions, 1);

    client.host.fullScreen->Tap();
    pumpUntil(world, http, [&] {
        client.update();
        return clicks > 0;
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->system<core::Device>().openedUrls(),
              (std::vector<std::string>{"https://deadmile.example.com/store/apps/rust-runner"}));

    client.host.fullScreen->Close();  // before the countdown: stays
    EXPECT_TRUE(client.host.fullScreen->isShowing());
    world->stepSeconds(3.1);
    client.host.fullScreen->Close();
    EXPECT_FALSE(client.host.fullScreen->isShowing());
    EXPECT_FALSE(world->time.held());
    EXPECT_EQ(world->time.timeScale, 1);
}

struct FailureCase {
    const char* name;
    std::string path;  // empty: a port nobody listens on
    std::string reason;
};

TEST_F(AdServerTest, ServerFaultsEndTheLoadWithOneLineAndNothingToShow) {
    const std::vector<FailureCase> cases = {
        {"a refused connection", "", "connection refused"},
        {"a server error", "/vast/broken.xml", "500"},
        {"a server that never answers", "/vast/hang.xml", "timed out"},
        {"a body over the cap", "/vast/huge.xml", "too large"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::RefusingPort refusing;
        const std::string address = c.path.empty() ? refusing.address("/vast/x.xml") : base() + c.path;
        testing_support::TestWorld world;
        core::HttpLimits limits;
        limits.textTimeout = 300ms;
        limits.textMaxBytes = 16 * 1024;
        core::Http http(world.log, DM_ASSET_DIR, limits);
        Client client(world, http, address);
        client.ads.load("unit");
        const size_t linesBefore = world.capture->lines.size();
        pumpUntil(world, http, [&] {
            client.update();
            return !client.failures.empty();
        });
        ASSERT_EQ(client.failures.size(), 1u);
        EXPECT_NE(client.failures[0].find(c.reason), std::string::npos) << client.failures[0];
        EXPECT_EQ(world.capture->lines.size() - linesBefore, 1u);
        EXPECT_FALSE(client.ads.show());
        EXPECT_FALSE(client.host.fullScreen->isShowing());
    }
}

// Malformed JSON makes parse throw, which fails the calling test.
std::vector<std::string> eventNames(const std::string& batch) {
    std::vector<std::string> names;
    const nlohmann::json parsed = nlohmann::json::parse(batch);
    for (const auto& event : parsed["events"]) names.push_back(event["event"].get<std::string>());
    return names;
}

TEST_F(AdServerTest, AnalyticsEventsGoInBatchesAndAFullQueueDropsItsOldest) {
    testing_support::TestWorld world;
    core::Http http(world.log, DM_ASSET_DIR);
    AnalyticsOptions options;
    options.collectorUrl = base() + "/collect";
    options.queueCapacity = 3;
    options.batchSize = 2;
    Analytics analytics(http, world.log, options);
    // Five events for three places: e1 and e2 are dropped, leaving e3, e4 and e5. The first batch
    // of two then takes e3 and e4, and e5 stays behind.
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"}) analytics.logEvent(name, {});
    EXPECT_EQ(analytics.queued(), 3u);
    // Stops as soon as the delivered batch has left the queue, before the remaining event could be
    // sent as a second post.
    for (int i = 0; i < 300 && analytics.queued() > 1; ++i) {
        http.waitForActivity(10ms);
        http.update();
        analytics.update(1.0f / 60);
    }
    ASSERT_EQ(postCount(), 1u);
    EXPECT_EQ(eventNames(posts[0]), (std::vector<std::string>{"e3", "e4"}));
    EXPECT_EQ(analytics.queued(), 1u);
}

TEST_F(AdServerTest, AnalyticsKeepsWhatTheCollectorRefusesAndOnlyLogsWithoutOne) {
    testing_support::TestWorld world;
    core::Http http(world.log, DM_ASSET_DIR);
    AnalyticsOptions options;
    options.collectorUrl = base() + "/collect-broken";
    // With a batch of one, a single event is enough to be sent.
    options.batchSize = 1;
    Analytics refused(http, world.log, options);
    refused.logEvent("shown", {{"source", "Splash"}});
    // Waits for the log line, not the queue, because a refused event stays queued and its count
    // would never change.
    for (int i = 0; i < 300 && !world.capture->contains("Analytics: batch not delivered: 500 Internal Server Error"); ++i) {
        http.waitForActivity(10ms);
        http.update();
        refused.update(1.0f / 60);
    }
    EXPECT_TRUE(world.capture->contains("Analytics: batch not delivered: 500 Internal Server Error"));
    EXPECT_EQ(refused.queued(), 1u);

    // Default options name no collector, so the event is written to the log at once and nothing is
    // queued.
    Analytics offline(http, world.log, {});
    offline.logEvent("Garage", {});
    EXPECT_TRUE(world.capture->contains(R"(Analytics: {"event":"Garage"})"));
    EXPECT_EQ(offline.queued(), 0u);
}

}  // namespace
