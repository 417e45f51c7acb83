/*
 * Checks how a feed of games switches ads on or off for this application. The component fetches
 * the feed when it starts, walks the entries in order against a running number and takes
 * adsEnabled from the first entry that has both the expected id and a matching bundle id. Ads stay
 * on in every other outcome, including a missing feed or an incomplete entry. Each test writes the
 * feed before creating the component, then steps the world so that the fetch can finish.
 */
#include "ad_assets.hpp"

#include "ads/kestra_server_ads.hpp"
#include "core/objects/game_object.hpp"

#include <gtest/gtest.h>

namespace {

using ads_test::AdAssets;

// The enabled value is raw text rather than a bool, so that a case can try "FALSE".
std::string game(int id, const std::string& bundle, const std::string& enabled) {
    return "<game id=\"" + std::to_string(id) + "\"><bundleId>" + bundle + "</bundleId><adsEnabled>" + enabled +
           "</adsEnabled></game>";
}

struct MatchCase {
    const char* name;
    std::string feed;  // empty: no feed file at all
    std::vector<std::string> lines;
    bool adsEnabling;
};

TEST(KestraServerAds, TheMatchingRuleLogsEachStepAndOnlyExactFalseDisables) {
    const std::string own = "com.deadmile.game";
    // The running number starts at 1, rises with each entry and stops at the count. With count 2
    // and ids 2, 1, the comparisons are 2 with 1 and 1 with 2, so neither entry is looked at
    // further. With count 1 it stays at 1, so a second entry with id 1 still matches. A match ends
    // the walk: the third game of the first case logs nothing.
    const std::vector<MatchCase> cases = {
        {"the second game is this one and disables ads",
         "<games><count id=\"3\"/>" + game(1, "com.other.one", "true") + game(2, own, "false") +
             game(3, "com.other.three", "true") + "</games>",
         {"id : 1", "finding next game id", "game not found so enablind default ads true", "id : 2",
          "Bundle Identifier matched"},
         false},
        {"only the exact text false disables", "<games><count id=\"3\"/>" + game(1, own, "FALSE") + "</games>",
         {"id : 1", "Bundle Identifier matched"}, true},
        {"a bundle id that merely contains ours matches",
         "<games>" + game(1, own + ".beta", "false") + "</games>", {"id : 1", "Bundle Identifier matched"}, false},
        {"games out of order are each compared with the running count and skipped",
         "<games><count id=\"2\"/>" + game(2, own, "false") + game(1, own, "false") + "</games>", {"id : 1", "id : 2"},
         true},
        {"an entry past the count is compared with the count itself",
         "<games><count id=\"1\"/>" + game(1, "com.other.one", "true") + game(1, own, "false") + "</games>",
         {"id : 1", "finding next game id", "game not found so enablind default ads true", "id : 1",
          "Bundle Identifier matched"},
         false},
        {"an unreachable feed leaves ads on", "", {"Pryze icon ERROR: not found"}, true},
        {"a matched entry without adsEnabled stops with an error",
         "<games>" + std::string("<game id=\"1\"><bundleId>") + own + "</bundleId></game></games>",
         {"id : 1", "Bundle Identifier matched", "Pryze icon ERROR: game 1 has no adsEnabled"}, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdAssets assets;
        // Without the file the fetch itself fails, which is how the unreachable feed is produced.
        if (!c.feed.empty()) assets.write("config.xml", c.feed);
        testing_support::TestWorld world(assets.options());
        auto* ads = world->createObject("AdConfiguration")->AddComponent<KestraServerAds>();
        world->stepFrames(3);
        std::vector<std::string> lines;
        // Leaves out lines that begin with "Http:", so the comparison covers the component's own
        // steps; the same text later in a line would not be filtered.
        for (const auto& line : world.capture->lines)
            if (line.rfind("Http:", 0) != 0) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(ads->adsEnabling, c.adsEnabling);
        EXPECT_EQ(KestraServerAds::Instance(*world), ads);
    }
}

TEST(KestraServerAds, OneFetchPerRunAndLaterCopiesGoAway) {
    AdAssets assets;
    assets.write("config.xml", "<games>" + game(1, "com.deadmile.game", "false") + "</games>");
    testing_support::TestWorld world(assets.options());
    auto* first = world->createObject("AdConfiguration")->AddComponent<KestraServerAds>();
    world->stepFrames(3);
    // The copy arrives after the first fetch has finished. Its object must disappear, and the
    // match line must still be there just once, which shows that it did not process the feed
    // again.
    world->createObject("AdConfiguration2")->AddComponent<KestraServerAds>();
    world->stepFrames(3);
    EXPECT_EQ(world->Find("AdConfiguration2"), nullptr);
    EXPECT_EQ(world.capture->count("Bundle Identifier matched"), 1u);
    // The feed turned ads off, so this also shows that the copy did not reset the first
    // component's result to the default.
    EXPECT_FALSE(first->adsEnabling);
}

}  // namespace
