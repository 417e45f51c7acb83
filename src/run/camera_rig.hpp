/*
 * Declares four camera components and the states of the follow camera. Class-wide members let code
 * reach them without holding the object: the follow target and state, and the Static references,
 * which name the instance that registered last. Each of these members is paired with a
 * ClassWideReset built from it.
 */
#pragma once
// The camera rig: follow the vehicle, shake, ease the field of view, and hold
// an animated menu camera still.
#include "core/animation/animator.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"

#include <array>
#include <string_view>

namespace core {
class GameObject;
}

// The names below are listed by value, so a new state needs its name at the matching index and a
// case in PlayerCamera::LateUpdate.
enum class CameraStates { intro = 0, gameplay = 1, gameEnd = 2 };
constexpr std::array<std::string_view, 3> enumNames(CameraStates) { return {"intro", "gameplay", "gameEnd"}; }

class PlayerCamera : public core::Behaviour {
public:
    // Both outlive scenes; the next scene's vehicle and camera set them again.
    static inline core::Ref<core::GameObject> targetTrans;
    // Takes targetTrans as its argument and so has to stay declared after it.
    static inline const core::ClassWideReset targetTransReset{targetTrans};
    // x and z are added to the target's position, while y is the camera's height as it stands.
    core::Vec3 offset{0};
    // Used by the end glide alone, which eases it towards zero; following ignores it.
    float speed = 1;
    static inline CameraStates currentCamState = CameraStates::intro;
    static inline const core::ClassWideReset currentCamStateReset{currentCamState};
    core::Ref<core::GameObject> thisTransform;

    void Start() override;
    void LateUpdate() override;

    static void describe(core::Describe<PlayerCamera>& d);
};

class CameraShake : public core::Behaviour {
public:
    core::Ref<core::GameObject> camTransform;
    // Shake left to run; raising it above 0 starts a shake.
    float shake = 0;
    // Farthest distance from rest, since it scales a point inside the unit sphere.
    float shakeAmount = 0.7f;
    // Amount of shake used up per second; at 0 a started shake would not end.
    float decreaseFactor = 1;
    core::Vec3 originalPos{0};
    static inline core::Ref<CameraShake> Static;
    static inline const core::ClassWideReset StaticReset{Static};

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void describe(core::Describe<CameraShake>& d);
};

class CameraFieldOfViewChange : public core::Behaviour {
public:
    core::Ref<core::Camera> thisCamera;
    // Start replaces this with the camera's own view, so the 90 lasts only when no camera is
    // found.
    float targetFiledOfViewValue = 90;
    float SpeedtoChange = 0;
    // The view found at the start, not the present one.
    float currentFOV = 0;
    // Recomputed on every Update, so a value set from outside does not last.
    float incrementCount = 0;
    static inline core::Ref<CameraFieldOfViewChange> Static;
    static inline const core::ClassWideReset StaticReset{Static};

    void Start() override;
    void Update() override;

    void SmoothChangeFov(float target);
    void Reset();

    static void describe(core::Describe<CameraFieldOfViewChange>& d);
};

class StopCamerAnimation : public core::Behaviour {
public:
    core::Ref<core::Animator> cameraAnimator;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(core::Describe<StopCamerAnimation>& d);
};
