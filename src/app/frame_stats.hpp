#pragma once
#include <chrono>
#include <cstddef>
#include <vector>

namespace app {

// Frame times of a run, for the report's percentiles.
class FrameStats {
public:
    void addFrame(std::chrono::steady_clock::duration duration, size_t objects, int drawCalls = 0);
    double percentileMicros(double percentile) const;
    int drawCallPercentile(double percentile) const;
    size_t peakObjects() const { return peakObjects_; }
    size_t frames() const { return micros_.size(); }

private:
    std::vector<double> micros_;
    std::vector<int> drawCalls_;
    size_t peakObjects_ = 0;
};

}  // namespace app
