#include "presentation/curve_animators.hpp"

#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(curveRotation);
DM_REGISTER_COMPONENT(curveScale);
DM_REGISTER_COMPONENT(curveLightIntensityChange);

namespace {

// Advances progress, reads the curve there, then wraps; returns the value read.
float advanceThenRead(const core::AnimationCurve& curve, float& progress, float step) {
    progress += step;
    const float value = curve.evaluate(progress);
    // From 0.98 a step of 0.05 reads the curve at 1.03 and restarts at 0, dropping the extra 0.03.
    // Exactly 1 does not wrap.
    if (progress > 1) progress = 0;
    return value;
}

}  // namespace

void curveRotation::Start() { thisTransform = &gameObject(); }

void curveRotation::Update() {
    const float degrees = advanceThenRead(curve, increment, speed * world().time.deltaTime);
    if (core::GameObject* target = thisTransform.get()) target->transform.setRotation(core::euler(0, 0, degrees));
}

void curveScale::Start() { thisTransform = &gameObject(); }

void curveScale::Update() {
    const float value = advanceThenRead(curve, increment, speed * world().time.deltaTime);
    if (core::GameObject* target = thisTransform.get()) target->transform.setLocalScale({value, value, 1});
}

void curveLightIntensityChange::Start() {
    thisLight = gameObject().GetComponent<core::Light>();
    if (!thisLight) world().log().warningf("curveLightIntensityChange on '{}': no light on the object", gameObject().name);
}

void curveLightIntensityChange::Update() {
    const float value = curve.evaluate(incrementStep);
    const float next = incrementStep + speed * world().time.deltaTime;
    // From 0.98 with a step of 0.05, this frame shows the value at 0.98 and the next the value at
    // 0.
    incrementStep = next > 1 ? 0 : next;
    if (core::Light* light = thisLight.get()) light->intensity = value;
}

void curveRotation::describe(core::Describe<curveRotation>& d) {
    describeCurveLoop<curveRotation>(d);

}

void curveScale::describe(core::Describe<curveScale>& d) {
    describeCurveLoop<curveScale>(d);

}

void curveLightIntensityChange::describe(core::Describe<curveLightIntensityChange>& d) {
    d.field("curve", &curveLightIntensityChange::curve)
        .field("speed", &curveLightIntensityChange::speed)
        .field("incrementStep", &curveLightIntensityChange::incrementStep)
        .field("thisLight", &curveLightIntensityChange::thisLight);

}
