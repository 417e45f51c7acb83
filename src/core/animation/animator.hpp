#pragma once
// `Animator`: named bool parameters and triggers that game code sets, and a
// procedural pose driver that turns them into movement of the object's parts.
// Parameter names are interned once into an `AnimatorParam`; keep one as a
// constant and pass it, so nothing compares strings per frame:
//
//   static const core::AnimatorParam kLeft{"Left"};
//   PlayerAnim->SetBool(kLeft, true);
//
// Rigs (field "rig") and the child objects they move. Parts are found by name
// anywhere below the animator's object when it first animates; a missing part
// is simply not moved. Each part turns about its own local X axis from the pose
// it had at that moment, so put a limb's origin at its joint (shoulder, hip,
// neck) with its mesh as a child hanging below it.
//
//   "Vehicle"  - part "Body" (the shell on the wheels, never the physics root).
//                "Left" / "Right": leans the body by `leanAngle` towards the
//                side that is set (both or neither: upright; "Idle" may be set
//                beside them and changes nothing). Trigger "Nitro": the nose
//                kicks up by `nitroKickAngle` and settles within
//                `nitroKickTime`. Trigger "Dead": rolls over by
//                `deathRollAngle` in `deathRollTime` and stays so.
//   "Humanoid" - parts "LeftArm", "RightArm", "LeftLeg", "RightLeg", "Body",
//                "Head". In order of precedence: "death" or "isDied" - the body
//                falls backwards and stays; "Attack" - both arms raised and
//                clawing; "isClimb" - arms raised and held; "Run" - fast wide
//                swing, body leaning forward; "Walk" - slow swing; none - rest.
//                A new pose blends in over `blendTime` (a fall over `fallTime`).
//                Pivot "Body" at the hips and hang the arms and head below it,
//                so they lean and fall with it.
//   "None"     - parameters only.
//
// Independent of the rig, a non-empty `clip` plays while the animator is
// enabled (the menu camera's flight); disabling holds the object where it is.
#include "core/animation/animation.hpp"
#include "core/objects/component.hpp"
#include "core/objects/engine_system.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class GameObject;
class World;

class AnimatorParam {
public:
    AnimatorParam() = default;
    explicit AnimatorParam(std::string_view name);
    uint32_t id() const { return id_; }
    const std::string& name() const;
    friend bool operator==(AnimatorParam, AnimatorParam) = default;

private:
    uint32_t id_ = 0;  // 0: no parameter
};

enum class AnimatorRig { None, Vehicle, Humanoid };
constexpr std::array<std::string_view, 3> enumNames(AnimatorRig) { return {"None", "Vehicle", "Humanoid"}; }

class Animator : public Behaviour {
public:
    AnimatorRig rig = AnimatorRig::None;
    float speed = 1;  // playback rate of the rig and the clip
    AnimationClip clip;

    float leanAngle = 8;        // degrees
    float leanRate = 6;         // how fast the lean follows, per second
    float nitroKickAngle = 6;   // degrees, nose up
    float nitroKickTime = 0.6f;
    float deathRollAngle = 100;  // degrees about the driving axis
    float deathRollTime = 0.8f;

    float walkSwing = 25;  // degrees either side
    float walkRate = 1.5f;  // strides per second
    float runSwing = 45;
    float runRate = 3;
    float attackSwing = 30;
    float attackRate = 2.5f;
    float blendTime = 0.2f;  // seconds
    float fallTime = 0.6f;

    // Unset parameters read false. A trigger stays set until the rig acts on
    // it or ResetTrigger clears it.
    void SetBool(AnimatorParam parameter, bool value);
    bool GetBool(AnimatorParam parameter) const;
    void SetTrigger(AnimatorParam parameter);
    void ResetTrigger(AnimatorParam parameter);
    // True once for a set trigger, which is then cleared.
    bool consumeTrigger(AnimatorParam parameter);

    void OnEnable() override;
    void OnDisable() override;

    // Called by the Animators system once a frame while enabled.
    void advance(float deltaTime);

    static void describe(Describe<Animator>& d);

    enum Part { kLeftArm, kRightArm, kLeftLeg, kRightLeg, kBody, kHead, kPartCount };

private:
    struct Parameter {
        uint32_t id = 0;
        bool value = false;
    };
    struct Limb {
        Ref<GameObject> object;
        Quat rest = identityQuat();
        Vec3 angles{0};  // current offset from rest, Euler degrees
        Vec3 from{0};    // where the blend into the current gait began
    };
    enum class Gait { Rest, Walk, Run, Climb, Attack, Dead };
    using Pose = std::array<Vec3, kPartCount>;

    Parameter* find(AnimatorParam parameter);
    const Parameter* find(AnimatorParam parameter) const;
    void bindParts();
    void driveVehicle(float dt);
    void driveHumanoid(float dt);
    Gait currentGait() const;
    Pose gaitPose(Gait gait) const;
    void pose(Part part, const Vec3& angles);

    std::vector<Parameter> parameters_;
    std::array<Limb, kPartCount> limbs_;
    bool bound_ = false;
    float clipTime_ = 0;
    float phase_ = 0;        // radians of the stride
    Gait gait_ = Gait::Rest;
    float gaitBlend_ = 1;    // 0 … 1 into the current gait
    float lean_ = 0;         // degrees
    float kickTime_ = -1;    // seconds since the nitro kick, <0 when none
    float deathTime_ = -1;   // seconds since the vehicle died, <0 while alive
};

// Runs after tweens: advances every enabled Animator and Animation.
class Animators final : public EngineSystem {
public:
    explicit Animators(World&) {}

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& animation);
    void remove(Animation& animation);

    void animate(float deltaTime) override;

private:
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
};

}  // namespace core
