#pragma once
// Curve-driven loops over progress 0…1: a turn about Z, a flat scale and a
// light's intensity, each read from a curve set in the scene data.
#include "core/animation/animation_curve.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"

// curveRotation and curveScale carry the same data.
template <class T, class D>
void describeCurveLoop(D& d) {
    d.field("curve", &T::curve)
        .field("speed", &T::speed)
        .field("increment", &T::increment)
        .field("thisTransform", &T::thisTransform);
}

// Advances, evaluates at the advanced point, then wraps past 1; so the value on
// the wrapping frame is read slightly beyond 1. Intended.
class curveRotation : public core::Behaviour {
public:
    core::AnimationCurve curve;
    float speed = 0;
    float increment = 0;
    core::Ref<core::GameObject> thisTransform;

    void Start() override;
    void Update() override;

    static void describe(core::Describe<curveRotation>& d);
};

// As curveRotation; the local scale becomes (value, value, 1).
class curveScale : public core::Behaviour {
public:
    core::AnimationCurve curve;
    float speed = 0;
    float increment = 0;
    core::Ref<core::GameObject> thisTransform;

    void Start() override;
    void Update() override;

    static void describe(core::Describe<curveScale>& d);
};

// Unlike the two above it evaluates first, then advances and wraps in the
// same step. Intended.
class curveLightIntensityChange : public core::Behaviour {
public:
    core::AnimationCurve curve;
    float speed = 1;
    float incrementStep = 0;
    core::Ref<core::Light> thisLight;

    void Start() override;
    void Update() override;

    static void describe(core::Describe<curveLightIntensityChange>& d);
};
