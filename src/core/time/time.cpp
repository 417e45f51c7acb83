/*
 * Measures a frame as the steady-clock time since the previous call; the first call, lacking one,
 * returns 1/60 s.
 */
#include "core/time/time.hpp"

namespace core {

float RealClock::nextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 1.0f / 60.0f;
    }
    float delta = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return delta;
}

}  // namespace core
