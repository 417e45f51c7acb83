/*
 * Plays position, rotation and scale keys onto an object's transform. Scene data becomes a clip
 * whose channels are sorted by time, and sampling relies on that order for its binary search.
 * Enabling the component registers it with the Animators system, whose frame step calls advance to
 * move the clock and sample the clip. A stopped component stays registered and returns early from
 * advance.
 */
#include "core/animation/animation.hpp"

#include "core/animation/animator.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/transform.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cmath>

namespace core {

DM_REGISTER_COMPONENT(Animation);

namespace {

// Needs at least one key, which sample checks before calling. Keys at 0 and 2 with values 0 and 10
// give 2.5 at time 0.5, a quarter of the span.
Vec3 sampleChannel(const std::vector<VectorKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. Of several keys sharing a time, the last
    // becomes the left end, so duplicates make a jump instead of a zero span.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const VectorKey& k) { return t < k.time; });
    if (next == keys.begin() || next == keys.end()) return keys.back().value;  // only a NaN gets here
    const VectorKey& a = *(next - 1);
    const VectorKey& b = *next;
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

bool readChannel(const Json& j, std::vector<VectorKey>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected an array of keys [time, x, y, z]");
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::IndexScope scope(ctx, i);
        const Json& k = j[i];
        const bool shaped = k.is_array() && k.size() == 4 &&
                            std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); });
        if (!shaped) return ctx.fail("expected a key [time, x, y, z]");
        out.push_back({k[0].get<float>(), Vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())});
    }
    // Stable, so keys with equal times keep their order in the data, which decides the values on
    // either side of a jump.
    std::stable_sort(out.begin(), out.end(), [](const VectorKey& a, const VectorKey& b) { return a.time < b.time; });
    return true;
}

}  // namespace

float AnimationClip::length() const {
    float end = 0;
    for (const auto* channel : {&position, &rotation, &scale})
        if (!channel->empty()) end = std::max(end, channel->back().time);
    return end;
}

void AnimationClip::sample(Transform& target, float time) const {
    const float end = length();
    // A loop of 2 s sampled at 4.5 reads 0.5, and at exactly 2 reads 0. Negative times are raised
    // to 0 first because fmod keeps the sign, and a zero length is skipped because fmod by 0 gives
    // NaN.
    if (loop && end > 0) time = std::fmod(std::max(time, 0.0f), end);
    if (!position.empty()) target.setLocalPosition(sampleChannel(position, time));
    if (!rotation.empty()) target.setLocalRotation(euler(sampleChannel(rotation, time)));
    if (!scale.empty()) target.setLocalScale(sampleChannel(scale, time));
}

bool FieldCodec<AnimationClip>::read(const Json& j, AnimationClip& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected a clip {\"position\": [...], \"rotation\": [...], \"scale\": [...]}");
    // Filled aside and moved out at the end, so a failed read leaves out as it was.
    AnimationClip clip;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "loop") {
            if (!it->is_boolean()) return ctx.fail("expected \"loop\" to be true or false");
            clip.loop = it->get<bool>();
        } else if (key == "position") {
            if (!readChannel(*it, clip.position, ctx)) return false;
        } else if (key == "rotation") {
            if (!readChannel(*it, clip.rotation, ctx)) return false;
        } else if (key == "scale") {
            if (!readChannel(*it, clip.scale, ctx)) return false;
        } else {
            return ctx.fail("unknown clip entry \"" + key + "\"");
        }
    }
    out = std::move(clip);
    return true;
}

void Animation::describe(Describe<Animation>& d) {
    d.field("clip", &Animation::clip).field("playAutomatically", &Animation::playAutomatically)
        .method("Play", &Animation::Play)
        .method("Stop", &Animation::Stop);
}

void Animation::OnEnable() {
    world().system<Animators>().add(*this);
    // Without playAutomatically, the flag and clock survive a disable, so an interrupted clip
    // carries on from there.
    if (playAutomatically) Play();
}

void Animation::OnDisable() { world().system<Animators>().remove(*this); }

void Animation::Play() {
    playing_ = !clip.empty();
    time_ = 0;
    if (playing_) clip.sample(transform(), 0);
}

void Animation::Stop() { playing_ = false; }

void Animation::advance(float deltaTime) {
    if (!playing_) return;
    time_ += deltaTime;
    clip.sample(transform(), time_);
    // Tested after sampling, so the step that crosses the end still writes the last pose: 0.9 plus
    // 0.2 on a 1 s clip samples 1.1, which holds the last key.
    if (!clip.loop && time_ >= clip.length()) playing_ = false;
}

}  // namespace core
