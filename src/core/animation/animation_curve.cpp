/*
 * Evaluates a keyed curve with cubic Hermite segments and reads one from scene data. The evaluator
 * finds the two keys around a time by binary search, so keys must be in time order; loading sorts
 * them, while code that fills them directly has to keep the order itself.
 */
#include "core/animation/animation_curve.hpp"

#include <algorithm>

namespace core {

float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin() || next == keys.end()) return keys.back().value;  // only a NaN gets here
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Position within the segment, 0 to 1. Keys (0, 0) and (2, 10) with flat tangents at time 0.5
    // give s = 0.25, a weight of 0.15625 for b, and the value 1.5625.
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite basis; tangents are slopes per unit of time, hence × span.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

AnimationCurve AnimationCurve::constant(float value) { return AnimationCurve{{{0, value, 0, 0}}}; }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Both inner tangents equal the slope, which reduces the Hermite form to a straight line.
    // Equal times give slope 0 and a step from v0 to v1. The keys are not sorted here, so t0 must
    // not be later than t1.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{{t0, v0, 0, slope}, {t1, v1, slope, 0}}};
}

bool FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& out, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array())
        return ctx.fail("expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}");
    const Json& keys = j["keys"];
    // Collected aside, so a bad key leaves out unchanged. An empty array is accepted.
    std::vector<Keyframe> read;
    read.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        LoadContext::IndexScope scope(ctx, i);
        const Json& k = keys[i];
        const bool shaped = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                            std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); });
        if (!shaped) return ctx.fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
        Keyframe key{k[0].get<float>(), k[1].get<float>()};
        if (k.size() == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        }
        read.push_back(key);
    }
    std::stable_sort(read.begin(), read.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    out.keys = std::move(read);
    return true;
}

}  // namespace core
