/*
 * Declares the car's tuning values, its references and the working values that FixedUpdate
 * rewrites. Static gives class-wide access to the car that started last.
 */
#pragma once
// A physics-driven vehicle on four wheel colliders, steered by the tilt.
#include "core/animation/animation_curve.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/reflection.hpp"

#include <vector>

namespace core {
class GameObject;
}

class Car : public core::Behaviour {
public:
    float maxTorque = 50;
    core::Ref<core::GameObject> centerOfMass;
    // Entries 0 and 1 steer and entries 0 to 3 drive; further ones are ignored.
    std::vector<core::Ref<core::WheelCollider>> wheelColliders;
    std::vector<core::Ref<core::GameObject>> tireMeshes;
    static inline core::Ref<Car> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Ref<core::Rigidbody> m_rigidBody;
    float steer = 0;
    int boostervalue = 0;
    float speedLimit = 0;
    // Steering angles at curve values 0 and 1, before tilt and boostervalue are applied.
    float start = 0;
    float End = 0;
    core::AnimationCurve steerCurve;
    float finalAngle = 0;
    // True until the first hit on the bounds.
    bool isonce = true;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const core::Collision& collision) override;

    static void describe(core::Describe<Car>& d);
};
