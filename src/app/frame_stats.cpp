#include "app/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
template <class T>
T percentileOf(std::vector<T> values, double percentile) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    auto rank = static_cast<size_t>(std::ceil(percentile / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}
}  // namespace

void FrameStats::addFrame(std::chrono::steady_clock::duration duration, size_t objects, int drawCalls) {
    micros_.push_back(std::chrono::duration<double, std::micro>(duration).count());
    drawCalls_.push_back(drawCalls);
    peakObjects_ = std::max(peakObjects_, objects);
}

double FrameStats::percentileMicros(double percentile) const { return percentileOf(micros_, percentile); }

int FrameStats::drawCallPercentile(double percentile) const { return percentileOf(drawCalls_, percentile); }

}  // namespace app
