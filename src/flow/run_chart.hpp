#pragma once
// The chart of the runs screen: distance per run over the latest runs, as
// points in a unit square, so the drawing and the tests read the same numbers.
#include "core/math/math.hpp"
#include "core/store/run_row.hpp"

#include <span>
#include <vector>

namespace flow {

struct ChartPoint {
    // x: the run's slot centre, the latest run nearest the right edge, one
    // slot per run of the `last` the chart has room for; y: its distance
    // against the longest shown (0 when every one is 0).
    core::Vec2 at{0};
    bool bike = false;
};

struct RunChart {
    std::vector<ChartPoint> points;  // oldest first
    float longest = 0;               // metres at y = 1
    size_t slots = 0;
};

// `rows` oldest first, as the store keeps them; the chart takes the last `last` of them.
RunChart chartPoints(std::span<const core::RunRow> rows, size_t last);

// The longest run so far at each point, from the first shown: the line over the bars.
std::vector<core::Vec2> bestSoFar(const RunChart& chart);

}  // namespace flow
