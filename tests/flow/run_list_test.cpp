// The runs screen's numbers from a seeded table: the chart's points, the two
// orders and what a row says.
#include "flow/run_chart.hpp"
#include "flow/run_list.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using core::RunRow;

RunRow run(std::int64_t endedAt, float distance, std::string era = "car") {
    RunRow row;
    row.endedAt = endedAt;
    row.distance = distance;
    row.era = std::move(era);
    return row;
}

std::vector<float> ys(const flow::RunChart& chart) {
    std::vector<float> out;
    for (const flow::ChartPoint& p : chart.points) out.push_back(p.at.y);
    return out;
}

TEST(RunChart, PointsFromASeededTable) {
    struct Case {
        const char* name;
        std::vector<RunRow> rows;
        std::vector<float> y;  // oldest first
        float longest;
    };
    const std::vector<Case> cases{
        {"a few runs", {run(1, 100), run(2, 400), run(3, 200)}, {0.25f, 1, 0.5f}, 400},
        {"all equal", {run(1, 250), run(2, 250)}, {1, 1}, 250},
        {"all zero", {run(1, 0), run(2, 0), run(3, 0)}, {0, 0, 0}, 0},
        {"a bad distance draws as none", {run(1, -5), run(2, std::nanf("")), run(3, 10)}, {0, 0, 1}, 10},
        {"no runs", {}, {}, 0},
    };
    for (const Case& c : cases) {
        const flow::RunChart chart = flow::chartPoints(c.rows, 50);
        EXPECT_EQ(ys(chart), c.y) << c.name;
        EXPECT_EQ(chart.longest, c.longest) << c.name;
        EXPECT_EQ(chart.slots, 50u) << c.name;
    }
}

TEST(RunChart, TheLatestRunIsAtTheRightAndOnlyTheLastFiftyShow) {
    const flow::RunChart few = flow::chartPoints(std::vector<RunRow>{run(1, 10), run(2, 20)}, 50);
    ASSERT_EQ(few.points.size(), 2u);
    EXPECT_FLOAT_EQ(few.points[0].at.x, 48.5f / 50) << "fewer runs than slots leave the left slots empty";
    EXPECT_FLOAT_EQ(few.points[1].at.x, 49.5f / 50);

    // 60 runs, each longer than the last but one far run among the ten that fall off.
    std::vector<RunRow> rows;
    for (int i = 0; i < 60; ++i) rows.push_back(run(i, i == 3 ? 10000.0f : float(i + 1) * 10, i % 3 == 0 ? "bike" : "car"));
    const flow::RunChart chart = flow::chartPoints(rows, 50);
    ASSERT_EQ(chart.points.size(), 50u);
    EXPECT_EQ(chart.longest, 600) << "a run older than the last 50 does not set the scale";
    EXPECT_FLOAT_EQ(chart.points.front().at.y, 110.0f / 600) << "the 11th run is the oldest shown";
    EXPECT_FLOAT_EQ(chart.points.back().at.y, 1);
    EXPECT_FLOAT_EQ(chart.points.front().at.x, 0.5f / 50);
    for (size_t i = 0; i < chart.points.size(); ++i)
        EXPECT_EQ(chart.points[i].bike, (i + 10) % 3 == 0) << "both eras, each run keeps its own";
}

TEST(RunChart, TheBestLineRisesOnlyWithANewBest) {
    const flow::RunChart chart = flow::chartPoints(std::vector<RunRow>{run(1, 200), run(2, 100), run(3, 400), run(4, 300)}, 4);
    const std::vector<core::Vec2> line = flow::bestSoFar(chart);
    ASSERT_EQ(line.size(), 4u);
    std::vector<float> heights;
    for (const core::Vec2& p : line) heights.push_back(p.y);
    EXPECT_EQ(heights, (std::vector<float>{0.5f, 0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(line[2].x, chart.points[2].at.x);
}

TEST(RunOrder, BestFirstAndNewestFirstKeepTiesInAFixedOrder) {
    // Kept oldest first; the clock went back once (the fourth run ended before the third).
    const std::vector<RunRow> rows{run(100, 50), run(200, 80), run(300, 50), run(250, 80), run(300, 10)};
    struct Case {
        flow::RunOrder order;
        std::vector<size_t> expected;
    };
    for (const Case& c : std::vector<Case>{
             // Equal distances: the earlier kept first.
             {flow::RunOrder::BestFirst, {1, 3, 0, 2, 4}},
             // Equal end times: the later kept first.
             {flow::RunOrder::NewestFirst, {4, 2, 3, 1, 0}},
         })
        EXPECT_EQ(flow::orderRuns(rows, c.order), c.expected) << static_cast<int>(c.order);
    EXPECT_TRUE(flow::orderRuns({}, flow::RunOrder::BestFirst).empty());
}

class RunLineTest : public ::testing::Test {
protected:
    // Local time for the dates: a zone with an offset, so UTC shown by mistake shows.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        hadTz_ = tz != nullptr;
        setenv("TZ", "CET-1", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(RunLineTest, ARowSaysEveryFieldReadably) {
    const std::vector<flow::RoadName> roads{{"GamePlay", "WASTELAND"}, {"highWayGameplay", "HIGHWAY"}};
    RunRow row;
    row.endedAt = 1799007240;  // 2027-01-03 20:14 UTC
    row.era = "car";
    row.scene = "HIGHWAYGAMEPLAY";
    row.mode = "car";
    row.ride = "VintageCutlass";
    row.distance = 12345.9f;
    row.kills = 1;
    row.cashBanked = 1500;
    row.ending = "out_of_fuel";
    const flow::RunLine line = flow::describeRun(row, roads);
    EXPECT_EQ(line.road, "HIGHWAY · CAR RUN") << "the road's name matched as scenes are, without case";
    EXPECT_EQ(line.distance, "12,345 M");
    EXPECT_EQ(line.ride, "VINTAGE CUTLASS") << "the vehicle's name, its words apart";
    EXPECT_EQ(line.tally, "1 KILL · $1,500");
    EXPECT_EQ(line.when, "3 JAN 2027 21:14");
    EXPECT_EQ(line.ending, "OUT OF FUEL");

    row.scene = "NewRoad";
    row.mode = "missions";
    row.kills = 0;
    row.ride.clear();
    row.era = "bike";
    row.ending = "zombies";
    const flow::RunLine other = flow::describeRun(row, roads);
    EXPECT_EQ(other.ending, "OVERRUN");
    EXPECT_EQ(other.road, "NEW ROAD · MISSIONS") << "a road no selector names keeps its scene's name";
    EXPECT_EQ(other.tally, "0 KILLS · $1,500");
    EXPECT_EQ(other.ride, "BIKE") << "no ride kept: the era says what was driven";
}

TEST(RunLine, DistancesAreWholeMetresInGroups) {
    struct Case {
        float distance;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{0, "0 M"}, {999.9f, "999 M"}, {1000, "1,000 M"}, {1234567, "1,234,567 M"},
                                           {-3, "0 M"}, {std::nanf(""), "0 M"}})
        EXPECT_EQ(flow::metres(c.distance), c.shown) << c.distance;
}

}  // namespace
