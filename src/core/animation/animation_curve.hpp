#pragma once
// An editable function of one float: keyframes with in and out tangents,
// cubic Hermite between keys, held flat before the first key and after the last.
#include "core/objects/reflection.hpp"

#include <vector>

namespace core {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // sorted by time

    // An empty curve reads 0 everywhere.
    float evaluate(float time) const;

    static AnimationCurve constant(float value);
    // A straight line from (t0, v0) to (t1, v1), flat outside.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
};

// {"keys": [[time, value, inTangent, outTangent], ...]}; [time, value] means flat
// tangents. Keys are sorted by time on load.
template <>
struct FieldCodec<AnimationCurve> {
    static bool read(const Json& j, AnimationCurve& out, LoadContext& ctx);
};

}  // namespace core
