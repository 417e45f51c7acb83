/*
 * Feeds made-up frame times, object counts and draw calls into the frame statistics and checks the
 * percentiles and the peak read back, also with no frames at all and with values beyond the
 * histogram's range.
 */
#include "app/frame_stats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using std::chrono::microseconds;

// The histogram's answer against sorting every frame, over frames from well
// under a microsecond to a stall of seconds.
TEST(FrameStats, PercentilesStayWithinOnePercentOfTheExactRank) {
    app::FrameStats stats;
    std::vector<double> micros;
    for (int i = 0; i < 20000; ++i) {
        // A long tail, as real frame times have: mostly ~16 ms, some far slower.
        const double us = i % 997 == 0 ? 2.5e6 : 200.0 + std::fmod(i * 7919.0, 30000.0);
        // Rounded just as the value given to addFrame, so any difference comes from the histogram
        // alone.
        micros.push_back(std::round(us));
        stats.addFrame(microseconds(static_cast<long>(std::round(us))), static_cast<size_t>(i % 50), i % 300);
    }
    std::sort(micros.begin(), micros.end());
    for (double p : {1.0, 50.0, 95.0, 99.0, 99.99, 100.0}) {
        // Rank of the percentile, counted from 1: p50 of 20000 frames is rank 10000, index 9999.
        // Every 997th frame stalls, 21 in all, so of the listed percentiles only 99.99 and 100
        // reach the stalls.
        const auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(micros.size())));
        const double exact = micros[std::clamp<size_t>(rank, 1, micros.size()) - 1];
        EXPECT_NEAR(stats.percentileMicros(p), exact, exact * 0.01) << "p" << p;
    }
    EXPECT_EQ(stats.frames(), 20000u);
    EXPECT_EQ(stats.peakObjects(), 49u);
    // Draw calls run from 0 to 299, and the low values occur 67 times each. Those up to 148 cover
    // 149 * 67 = 9983 frames, short of rank 10000, so the median is 149.
    EXPECT_EQ(stats.drawCallPercentile(50), 149);
    EXPECT_EQ(stats.drawCallPercentile(100), 299);
}

TEST(FrameStats, EmptyAndOutOfRangeFramesReadSafely) {
    app::FrameStats stats;
    EXPECT_EQ(stats.percentileMicros(50), 0);
    EXPECT_EQ(stats.drawCallPercentile(50), 0);
    stats.addFrame(std::chrono::hours(1), 0, 1 << 20);
    // A negative time and a negative draw count are taken into the lowest bucket. With two frames,
    // percentile 1 reads this one and percentile 100 the hour above.
    stats.addFrame(std::chrono::nanoseconds(-5), 0, -3);
    EXPECT_GT(stats.percentileMicros(100), 9e7) << "a stall past the top bucket reads as the top";
    EXPECT_LT(stats.percentileMicros(1), 1);
    EXPECT_EQ(stats.drawCallPercentile(100), static_cast<int>(app::FrameStats::kDrawCallBuckets) - 1);
    EXPECT_EQ(stats.drawCallPercentile(1), 0);
}

}  // namespace
