#pragma once
// On-screen figures round to the nearest integer, a half going to the even
// neighbour. Values beyond the int range saturate; NaN shows as 0.
#include <climits>
#include <cmath>

inline int roundHalfEven(float value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(static_cast<double>(value));  // default mode: ties to even
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}
