#pragma once
// `Animator`: named bool parameters and triggers that game code sets, and the
// clip it plays.
// Parameter names are interned once into an `AnimatorParam`; keep one as a
// constant and pass it, so nothing compares strings per frame:
//
//   static const core::AnimatorParam kLeft{"Left"};
//   PlayerAnim->SetBool(kLeft, true);
//
// A rig beside the animator on the same object (a component that is also an
// `AnimatorRig`) turns the parameters into movement of the object's parts;
// the game's rigs live with the game. Parts are found by name anywhere below
// the object when the rig first moves them; a missing part is simply not moved.
//
// Independent of any rig, a non-empty `clip` plays while the animator is
// enabled (the menu camera's flight); disabling holds the object where it is.
#include "core/animation/animation.hpp"
#include "core/objects/component.hpp"
#include "core/objects/engine_system.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class GameObject;
class Transform;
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

class Animator;

// A pose driver: once a frame while the animator is enabled, after its clip.
class AnimatorRig {
public:
    virtual ~AnimatorRig() = default;
    virtual void drive(Animator& animator, float deltaTime) = 0;
};

// A part a rig turns about its own axes from the pose it had when found, so
// a limb's origin goes at its joint with its mesh as a child hanging below.
struct RigPart {
    Ref<GameObject> object;
    Quat rest = identityQuat();
    Vec3 angles{0};  // current offset from rest, Euler degrees

    void bind(Transform& root, std::string_view name);
    void pose(const Vec3& offset);
};

class Animator : public Behaviour {
public:
    float speed = 1;  // playback rate of the rig and the clip
    AnimationClip clip;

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

private:
    struct Parameter {
        uint32_t id = 0;
        bool value = false;
    };
    Parameter* find(AnimatorParam parameter);
    const Parameter* find(AnimatorParam parameter) const;
    void findRig();

    std::vector<Parameter> parameters_;
    Ref<Component> rigComponent_;
    AnimatorRig* rig_ = nullptr;
    float clipTime_ = 0;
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
