#include "app/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace app {

void FrameStats::addFrame(std::chrono::steady_clock::duration duration, size_t objects) {
    micros_.push_back(std::chrono::duration<double, std::micro>(duration).count());
    peakObjects_ = std::max(peakObjects_, objects);
}

double FrameStats::percentileMicros(double percentile) const {
    if (micros_.empty()) return 0;
    std::vector<double> sorted = micros_;
    std::sort(sorted.begin(), sorted.end());
    auto rank = static_cast<size_t>(std::ceil(percentile / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace app
