#include "hud/game_end.hpp"

#include "core/objects/report.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "hud_scene.hpp"
#include "persistence/keys.hpp"
#include "support/power_cut_disk.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using hud_test::HudScene;

struct Results {
    int kills = 0;
    int cash = 0;
    int distance = 0;
    std::optional<float> storedBest = std::nullopt;  // empty: a fresh device
    int storedCoins = 0;
    std::vector<float> storedRuns = {};  // the distances of the runs kept before this one
};

// A scene whose run ended with `r`; the end panel shows when the world next steps.
struct EndedRun : HudScene {
    explicit EndedRun(const Results& r, std::string storePath = ":memory:")
        : HudScene(
              [&](core::SettingsStore& store) {
                  if (r.storedBest) keys::setFloat(store, keys::BestDistance, *r.storedBest);
                  keys::setInt(store, keys::TotalCoins, r.storedCoins);
                  auto seed = store.transaction();
                  for (float distance : r.storedRuns) store.addRun({.era = "car", .distance = distance});
                  seed.commit();
              },
              std::move(storePath)) {
        hud->inGameKillsCount = r.kills;
        hud->inGameCashCount = r.cash;
        hud->inGameDistance = r.distance;
        hud->lateActiveGameEndMenu();
    }

    // Steps until the buttons show; the number of frames it took.
    int countToTheEnd(int limit = 2000) {
        // The limit turns a card that never finishes into a failed expectation instead of an
        // endless loop.
        int frames = 0;
        while (card->presentstate != scorecardstates::None && frames < limit) {
            tw->step();
            ++frames;
        }
        return frames;
    }

    float storedBest() const { return keys::getFloat(*tw.store, keys::BestDistance); }
    size_t storedRuns() const { return tw.store->runs().size(); }
    int storedCoins() const { return keys::getInt(*tw.store, keys::TotalCoins); }
};

TEST(ScoreCard, BanksTheCashAsSoonAsThePanelShows) {
    EndedRun s({.kills = 4, .cash = 37, .distance = 20, .storedCoins = 100});
    s.tw->step();
    // 100 stored plus 37 from the run.
    EXPECT_EQ(s.storedCoins(), 137);
    EXPECT_EQ(s.card->presentstate, scorecardstates::show_coins) << "before any row has counted up";
    s.countToTheEnd();
    EXPECT_EQ(s.storedCoins(), 137) << "banked once";
}

// Kills after the card banked still count on the HUD: the report says what
// was banked beside the counter (a run's report once read 650 against 645 banked).
TEST(ScoreCard, TheReportCarriesWhatWasBankedBesideTheCounter) {
    EndedRun s({.kills = 40, .cash = 645, .distance = 900, .storedCoins = 100});
    s.tw->step();
    s.hud->inGameCashCount += 5;
    s.tw->step();
    nlohmann::json report;
    core::fillReportSections(*s.tw, report);
    const nlohmann::json& run = report.at("run");
    EXPECT_EQ(run.at("inGameCashCount"), 650);
    EXPECT_EQ(run.at("bankedCash"), 645);
    EXPECT_EQ(run.at("TotalCoins"), 745);
    const nlohmann::json& row = run.at("row");
    EXPECT_EQ(row.at("era"), "car");
    EXPECT_EQ(row.at("scene"), "Run");
    EXPECT_EQ(row.at("mode"), "car");
    EXPECT_EQ(row.at("ride"), "Vehicle");
    EXPECT_EQ(row.at("distance"), 900);
    EXPECT_EQ(row.at("kills"), 40);
    EXPECT_EQ(row.at("cashBanked"), 645);
    EXPECT_EQ(row.at("ending"), "crash");
    EXPECT_GT(row.at("endedAt").get<int64_t>(), 0);
}

// What the card banked is the run's row, with how the run ended: an enemy car,
// or the zombies that wore the driver's health down.
TEST(ScoreCard, KeepsTheRunsRowWithWhatItBanked) {
    struct Case {
        float health;
        const char* ending;
    };
    for (const Case& c : {Case{0.4f, "crash"}, Case{0, "zombies"}, Case{-0.02f, "zombies"}}) {
        SCOPED_TRACE(c.ending);
        EndedRun s({.kills = 4, .cash = 37, .distance = 90, .storedRuns = {12}});
        s.car->health = c.health;
        const auto before = std::time(nullptr);
        s.tw->step();
        const std::vector<core::RunRow> runs = s.tw.store->runs();
        ASSERT_EQ(runs.size(), 2u);
        const core::RunRow& row = runs.back();
        EXPECT_GE(row.endedAt, before);
        EXPECT_LE(row.endedAt, std::time(nullptr));
        EXPECT_EQ(row.era, "car");
        EXPECT_EQ(row.scene, "Run");
        EXPECT_EQ(row.mode, "car");
        EXPECT_EQ(row.ride, "Vehicle");
        EXPECT_EQ(row.distance, 90.0f);
        EXPECT_EQ(row.kills, 4);
        EXPECT_EQ(row.cashBanked, 37);
        EXPECT_EQ(row.ending, c.ending);
        ASSERT_TRUE(s.card->bankedRun);
        EXPECT_EQ(s.card->bankedRun->ending, c.ending);
        s.countToTheEnd();
        EXPECT_EQ(s.storedRuns(), 2u) << "kept once";
    }
}

// The line under the best distance, from the runs kept: ties share the
// better place, and it shows with the buttons, once the rows have counted up.
TEST(ScoreCard, SaysWhereTheRunStandsAmongTheRunsKept) {
    // `further` runs longer than this one's 500 m, `shorter` ones shorter, `level` as long.
    struct Case {
        int further;
        int shorter;
        int level;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, "1st best of 1 run"},     {1, 0, 0, "2nd best of 2 runs"},     {2, 38, 0, "3rd best of 41 runs"},
        {3, 1, 0, "4th best of 5 runs"},    {10, 0, 0, "11th best of 11 runs"},  {11, 2, 0, "12th best of 14 runs"},
        {12, 0, 0, "13th best of 13 runs"}, {20, 0, 0, "21st best of 21 runs"},  {21, 0, 0, "22nd best of 22 runs"},
        {22, 5, 0, "23rd best of 28 runs"}, {100, 0, 0, "101st best of 101 runs"}, {110, 0, 0, "111th best of 111 runs"},
        {111, 0, 0, "112th best of 112 runs"}, {0, 3, 1, "1st best of 5 runs"},  {1, 1, 2, "2nd best of 5 runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Results run{.kills = 1, .cash = 5, .distance = 500};
        run.storedRuns.assign(static_cast<size_t>(c.further), 900.0f);
        run.storedRuns.insert(run.storedRuns.end(), static_cast<size_t>(c.shorter), 100.0f);
        run.storedRuns.insert(run.storedRuns.end(), static_cast<size_t>(c.level), 500.0f);
        EndedRun s(run);
        s.tw->step();
        EXPECT_EQ(s.card->standing->text, c.line);
        EXPECT_FALSE(s.card->standing->gameObject().activeSelf()) << "hidden while the rows count up";
        s.countToTheEnd();
        EXPECT_TRUE(s.card->standing->gameObject().activeSelf());
    }
}

// A power cut anywhere in the frame that banks leaves both figures and the
// run's row, or none of them.
TEST(ScoreCard, BanksTheCashAndTheBestDistanceTogether) {
    const char* path = "/power-cut/settings.db";
    const Results run{.kills = 4, .cash = 37, .distance = 90, .storedBest = 20.0f, .storedCoins = 100};
    testing_support::PowerCutDisk disk;
    uint64_t first = 0, last = 0;
    {
        EndedRun s(run, path);
        first = disk.operations();
        s.tw->step();
        last = disk.operations();
        ASSERT_EQ(s.storedCoins(), 137);
    }
    ASSERT_GT(last, first);
    for (uint64_t point = first + 1; point <= last; ++point) {
        SCOPED_TRACE("cut at operation " + std::to_string(point));
        disk.erase();
        {
            EndedRun s(run, path);
            ASSERT_EQ(disk.operations(), first);
            disk.cutAt(point);
            s.tw->step();
        }
        disk.restore();
        core::Log quiet;
        auto store = core::SettingsStore::open(path, quiet);
        const int coins = keys::getInt(*store, keys::TotalCoins);
        const float best = keys::getFloat(*store, keys::BestDistance);
        const size_t runs = store->runs().size();
        EXPECT_TRUE((coins == 100 && best == 20.0f && runs == 0) || (coins == 137 && best == 90.0f && runs == 1))
            << coins << ", " << best << ", " << runs << " run(s)";
    }
}

TEST(ScoreCard, RecordsTheBestDistanceOnlyWhenBeaten) {
    struct Case {
        std::optional<float> stored;
        int distance;
        float expectedStored;
        bool newBest;
        const char* bestRow;
    };
    // In the last case -40 counts as no best, yet a run of 0 does not beat nothing: the store is
    // put right to 0 without a sticker.
    const Case cases[] = {
        {std::nullopt, 12, 12, true, "12  M"},  // a fresh device
        {12.0f, 12, 12, false, "12  M"},        // equal is not a new best
        {40.0f, 12, 40, false, "40  M"},
        {12.0f, 13, 13, true, "13  M"},
        // Values the game never writes count as no best, so a run replaces them.
        {INFINITY, 13, 13, true, "13  M"},
        {NAN, 13, 13, true, "13  M"},
        {-40.0f, 0, 0, false, "0  M"},
    };
    for (const Case& c : cases) {
        EndedRun s({.kills = 1, .cash = 5, .distance = c.distance, .storedBest = c.stored});
        s.countToTheEnd();
        SCOPED_TRACE(c.bestRow);
        EXPECT_FLOAT_EQ(s.storedBest(), c.expectedStored);
        EXPECT_EQ(s.card->isAchivedNewBest, c.newBest);
        EXPECT_EQ(s.sticker->activeSelf(), c.newBest);
        EXPECT_EQ(s.card->bestDistance->text, c.bestRow);
        EXPECT_TRUE(s.buttons->activeSelf());
    }
}

TEST(ScoreCard, BanksOntoNoCoinsWhenTheStoredTotalIsNegative) {
    // The negative total counts as 0, so the result is 0 + 37 and not -463.
    EndedRun s({.cash = 37, .storedCoins = -500});
    s.tw->step();
    EXPECT_EQ(s.storedCoins(), 37);
    // Reads the same figure by its plain name, which ties the key's spelling to what is on the
    // device.
    EXPECT_EQ(s.tw.store->getInt("TotalCoins"), 37);
}

TEST(ScoreCard, RowsCountUpInOrderAndShowTheirFormats) {
    EndedRun s({.kills = 9, .cash = 45, .distance = 250, .storedBest = 300.0f});
    s.tw->step();
    EXPECT_FALSE(s.buttons->activeSelf());
    EXPECT_FALSE(s.sticker->activeSelf());
    // A tenth of 9 is 0.9 and shows as "1", so the figure is not simply cut off.
    EXPECT_EQ(s.card->finalCoins->text, "1") << "a tenth of the way in the first frame";
    EXPECT_EQ(s.card->finalScore->text, "") << "the cash row waits for the kills row";
    s.countToTheEnd();
    EXPECT_EQ(s.card->finalCoins->text, "9");
    EXPECT_EQ(s.card->finalScore->text, "45");
    EXPECT_EQ(s.card->finalDistance->text, "250  M");
    // The run's 250 does not beat the stored 300, so this row shows the stored best.
    EXPECT_EQ(s.card->bestDistance->text, "300  M");
    EXPECT_TRUE(s.buttons->activeSelf());
}

TEST(ScoreCard, ARowWithNothingToCountTakesOneFrame) {
    EndedRun s({.kills = 0, .cash = 20, .distance = 5});
    s.tw->step();
    EXPECT_EQ(s.card->finalCoins->text, "0");
    // A target of 0 is met in the first frame, so the card moves on at once. The cash row starts
    // in the next frame with a tenth of 20, which is 2.
    EXPECT_EQ(s.card->presentstate, scorecardstates::show_score);
    s.tw->step();
    EXPECT_EQ(s.card->finalScore->text, "2");
}

TEST(ScoreCard, CountsOnFramesEvenWhileTimeStandsStill) {
    EndedRun paused({.kills = 30, .cash = 90, .distance = 400});
    // Time is stopped after the scene is built, so only the count-up is affected.
    paused.tw->time.timeScale = 0;
    EndedRun running({.kills = 30, .cash = 90, .distance = 400});
    const int pausedFrames = paused.countToTheEnd();
    EXPECT_EQ(paused.card->presentstate, scorecardstates::None);
    EXPECT_EQ(pausedFrames, running.countToTheEnd()) << "the count-up takes frames, not seconds";
}

// Past a million the tenth of the gap falls below the float's resolution and the
// shown figure stops short of its target; the card must still finish.
TEST(ScoreCard, LargeFiguresStillReachTheirTargets) {
    struct Case {
        Results run;
        const char* row;
    };
    // The numbers sit where floats get coarse: 1048577 is 2 to the 20th plus 1, and INT_MAX has no
    // exact float, so its text cannot come from the counted float alone. 16777216 is 2 to the
    // 24th.
    const Case cases[] = {
        {{.kills = 1048577}, "kills"},
        {{.cash = 2000001}, "cash"},
        {{.cash = INT_MAX}, "cash"},
        {{.distance = 5000001}, "distance"},
        {{.storedBest = 16777216.0f}, "best distance"},
    };
    for (const Case& c : cases) {
        EndedRun s(c.run);
        s.countToTheEnd();
        SCOPED_TRACE(c.row);
        EXPECT_EQ(s.card->presentstate, scorecardstates::None);
        // All three rows are compared in every case, and the ones a case leaves out must read 0.
        EXPECT_EQ(s.card->finalCoins->text, std::to_string(c.run.kills));
        EXPECT_EQ(s.card->finalScore->text, std::to_string(c.run.cash));
        EXPECT_EQ(s.card->finalDistance->text, std::to_string(c.run.distance) + "  M");
        EXPECT_TRUE(s.buttons->activeSelf());
    }
    // The loop does not read the best row's text, so the large stored best is checked here.
    EndedRun best({.storedBest = 16777216.0f});
    best.countToTheEnd();
    EXPECT_EQ(best.card->bestDistance->text, "16777216  M");
}

TEST(ScoreCard, RaisesShowAdsOnceWhenTheButtonsShow) {
    int raised = 0;
    // The list belongs to the class and outlives the scene, and this entry refers to a local
    // variable. It has to be cleared before the test returns.
    GameEnd::showAds.push_back([&raised] { ++raised; });
    {
        EndedRun s({.kills = 2, .cash = 10, .distance = 3});
        s.countToTheEnd();
        // Ten more frames with the buttons showing would reveal a second call.
        s.tw->stepFrames(10);
    }
    GameEnd::showAds.clear();
    EXPECT_EQ(raised, 1);
}

TEST(ScoreCard, LeavingBeforeThePanelShowsBanksNothing) {
    // A plain `HudScene` is used because `EndedRun` opens the panel at once, and this test needs
    // the wait before it.
    HudScene s([](core::SettingsStore& store) { keys::setInt(store, keys::TotalCoins, 50); });
    s.startRun();
    s.hud->inGameCashCount = 30;
    s.hud->inGameDistance = 99;
    s.hud->GameEnd();
    s.tw->stepSeconds(0.4);
    s.tw->Destroy(&s.hud->gameObject());  // the scene goes, HUD and end panel with it
    // Long enough for a delayed call that outlived the scene to fire and bank.
    s.tw->stepSeconds(1);
    EXPECT_EQ(keys::getInt(*s.tw.store, keys::TotalCoins), 50);
    EXPECT_FALSE(s.tw.store->hasKey("BestDistance"));
}

TEST(BestDistanceMover, SlidesInHoldsSlidesOutAndGoes) {
    testing_support::TestWorld tw;
    core::GameObject* element = tw->createObject("NewBest");
    auto* rect = element->AddComponent<core::RectTransform>();
    rect->anchoredPosition = {300, 100};
    auto* mover = element->AddComponent<BestDistanceUIMover>();
    mover->curve = core::AnimationCurve::linear(0, 0.05f, 1, 1);
    mover->move_delay_time = 1;
    const core::Ref<core::GameObject> handle = element;

    tw->step();
    EXPECT_EQ(mover->targetToReach, core::Vec3(300, 100, 0));
    EXPECT_EQ(rect->anchoredPosition, core::Vec2(100, 100)) << "displaced by quickSlideDistance";
    tw->stepSeconds(0.9);
    EXPECT_EQ(rect->anchoredPosition, core::Vec2(100, 100)) << "waits move_delay_time";

    tw->stepSeconds(1.5);
    EXPECT_LT(glm::distance(rect->anchoredPosition, core::Vec2(300, 100)), 0.1f);
    EXPECT_FALSE(mover->doOnce);
    EXPECT_TRUE(mover->isInvoking("lateHide"));

    tw->stepSeconds(3);
    EXPECT_GT(rect->anchoredPosition.x, 300) << "sliding out to the right";
    tw->stepSeconds(5.1);
    EXPECT_FALSE(handle) << "destroyed 5 s after the slide-out began";
}

}  // namespace
