#pragma once
// Slides an element in from aside: it jumps away from where it stands, waits,
// then closes a curve-given share of the remaining way each frame, and the
// component removes itself 4 s after the glide began.
#include "core/animation/animation_curve.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/math/math.hpp"

class curveMove : public core::Behaviour {
public:
    core::AnimationCurve curve;  // share of the remaining way per frame, by progress
    float speed = 1;             // progress per second
    core::Vec3 targetToReach{0};  // world position; its own place when it first runs
    float move_delay_time = 0;
    float incrementStep = 0;
    core::Ref<core::GameObject> thisTransform;
    bool QuickSlideOnEnable = true;
    core::Vec3 quickSlideDistance{-200, 0, 0};
    bool isDelay = false;

    void Start() override;
    void Update() override;
    void Delay();

    static void describe(core::Describe<curveMove>& d);
};
