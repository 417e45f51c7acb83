#pragma once
// Frame times of a run, for the report's percentiles, in constant memory: a
// sitting of any length keeps the same few kilobytes of counts.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace app {

class FrameStats {
public:
    void addFrame(std::chrono::steady_clock::duration duration, size_t objects, int drawCalls = 0);
    // Within 1 % of the exact value, for frames from 1 µs to 100 s.
    double percentileMicros(double percentile) const;
    // Exact up to kDrawCallBuckets - 1; larger counts read as that.
    int drawCallPercentile(double percentile) const;
    size_t peakObjects() const { return peakObjects_; }
    size_t frames() const { return frames_; }

    static constexpr size_t kTimeBuckets = 1860;  // 1 µs × 1.01^k, k < kTimeBuckets, covers 100 s
    static constexpr size_t kDrawCallBuckets = 4096;

private:
    std::array<uint64_t, kTimeBuckets> timeCounts_{};
    std::array<uint64_t, kDrawCallBuckets> drawCallCounts_{};
    size_t frames_ = 0;
    size_t peakObjects_ = 0;
};

}  // namespace app
