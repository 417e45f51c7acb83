#pragma once
// A keyframed clip of an object's local position, rotation and scale, and the
// `Animation` component that plays its default clip. Keys are interpolated in
// straight lines; rotations as Euler angles, so a clip can spin past 360°.
//
// Data: {"type": "Animation", "clip": {"loop": false,
//         "position": [[0, 0, 0, 0], [1, 0, 2, 0]],   // [time, x, y, z]
//         "rotation": [[0, 0, 0, 0], [1, 0, 360, 0]], // [time, euler x, y, z]
//         "scale":    [[0, 1, 1, 1], [0.5, 2, 2, 2], [1, 1, 1, 1]]}}
// A channel without keys is left alone.
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/objects/reflection.hpp"

#include <vector>

namespace core {

struct VectorKey {
    float time = 0;
    Vec3 value{0};
};

struct AnimationClip {
    std::vector<VectorKey> position;  // each sorted by time
    std::vector<VectorKey> rotation;
    std::vector<VectorKey> scale;
    bool loop = false;

    // The last key time of any channel.
    float length() const;
    bool empty() const { return position.empty() && rotation.empty() && scale.empty(); }
    // Writes the pose at `time` (wrapped when looping, held at the ends otherwise).
    void sample(Transform& target, float time) const;
};

template <>
struct FieldCodec<AnimationClip> {
    static bool read(const Json& j, AnimationClip& out, LoadContext& ctx);
};

// Plays `clip` on its own object, on scaled time; starts from the beginning
// each time it is enabled when `playAutomatically` is set. A clip that does not
// loop stops on its last pose.
class Animation : public Behaviour {
public:
    AnimationClip clip;
    bool playAutomatically = true;

    void Play();  // from the start
    void Stop();  // leaves the object in its current pose
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the Animators system once a frame while enabled.
    void advance(float deltaTime);

    static void describe(Describe<Animation>& d);

private:
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace core
