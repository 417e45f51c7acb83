#include "app/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr double kBucketRatio = 1.01;
const double kLogRatio = std::log(kBucketRatio);

// The bucket holding `micros`: bucket k spans [1.01^(k-1), 1.01^k) µs, 0 takes anything under 1 µs.
size_t timeBucket(double micros) {
    if (!(micros >= 1)) return 0;
    const double k = std::floor(std::log(micros) / kLogRatio) + 1;
    return static_cast<size_t>(std::min(k, static_cast<double>(FrameStats::kTimeBuckets - 1)));
}

// The geometric middle of a bucket is within half a bucket (0.5 %) of any time in it.
double bucketMicros(size_t bucket) {
    if (bucket == 0) return 0.5;
    return std::pow(kBucketRatio, static_cast<double>(bucket) - 0.5);
}

// The bucket of the frame at `percentile`, ranked like sorting all frames would.
template <size_t N>
size_t percentileBucket(const std::array<uint64_t, N>& counts, size_t total, double percentile) {
    const auto rank = std::clamp<uint64_t>(
        static_cast<uint64_t>(std::ceil(percentile / 100.0 * static_cast<double>(total))), 1, total);
    uint64_t seen = 0;
    for (size_t i = 0; i < N; ++i) {
        seen += counts[i];
        if (seen >= rank) return i;
    }
    return N - 1;
}
}  // namespace

void FrameStats::addFrame(std::chrono::steady_clock::duration duration, size_t objects, int drawCalls) {
    ++timeCounts_[timeBucket(std::chrono::duration<double, std::micro>(duration).count())];
    ++drawCallCounts_[static_cast<size_t>(std::clamp(drawCalls, 0, static_cast<int>(kDrawCallBuckets) - 1))];
    ++frames_;
    peakObjects_ = std::max(peakObjects_, objects);
}

double FrameStats::percentileMicros(double percentile) const {
    if (frames_ == 0) return 0;
    return bucketMicros(percentileBucket(timeCounts_, frames_, percentile));
}

int FrameStats::drawCallPercentile(double percentile) const {
    if (frames_ == 0) return 0;
    return static_cast<int>(percentileBucket(drawCallCounts_, frames_, percentile));
}

}  // namespace app
