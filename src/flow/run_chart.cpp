#include "flow/run_chart.hpp"

#include <algorithm>

namespace flow {

namespace {

// A distance the save got wrong (below zero, not a number) draws as none.
float drawnDistance(const core::RunRow& row) { return row.distance > 0 ? row.distance : 0.0f; }

}  // namespace

RunChart chartPoints(std::span<const core::RunRow> rows, size_t last) {
    RunChart chart;
    chart.slots = last;
    if (last == 0) return chart;
    const std::span<const core::RunRow> shown = rows.last(std::min(rows.size(), last));
    for (const core::RunRow& row : shown) chart.longest = std::max(chart.longest, drawnDistance(row));
    const size_t empty = last - shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        const float distance = drawnDistance(shown[i]);
        const float x = (static_cast<float>(empty + i) + 0.5f) / static_cast<float>(last);
        chart.points.push_back({{x, chart.longest > 0 ? distance / chart.longest : 0.0f}, shown[i].era == "bike"});
    }
    return chart;
}

std::vector<core::Vec2> bestSoFar(const RunChart& chart) {
    std::vector<core::Vec2> line;
    float best = 0;
    for (const ChartPoint& p : chart.points) {
        best = std::max(best, p.at.y);
        line.push_back({p.at.x, best});
    }
    return line;
}

}  // namespace flow
