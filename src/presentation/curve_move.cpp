#include "presentation/curve_move.hpp"

#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(curveMove);

namespace {
constexpr float kLifetimeAfterStart = 4;  // seconds of gliding before the component goes
}

void curveMove::Start() {
    thisTransform = &gameObject();
    // Must come before the shift below, or the shifted place would become the target.
    targetToReach = transform().position();
    if (QuickSlideOnEnable) transform().translate(quickSlideDistance);
    invoke("Delay", move_delay_time);
}

void curveMove::Delay() {
    isDelay = true;
    world().Destroy(this, kLifetimeAfterStart);
}

void curveMove::Update() {
    if (!isDelay) return;
    core::GameObject* target = thisTransform.get();
    if (!target) return;
    core::Transform& t = target->transform;
    // With 200 units left and a curve value of 0.25, this frame covers 50.
    t.setPosition(core::lerp(t.position(), targetToReach, curve.evaluate(incrementStep)));
    incrementStep += speed * world().time.deltaTime;
}

void curveMove::describe(core::Describe<curveMove>& d) {
    d.field("curve", &curveMove::curve)
        .field("speed", &curveMove::speed)
        .field("targetToReach", &curveMove::targetToReach)
        .field("move_delay_time", &curveMove::move_delay_time)
        .field("incrementStep", &curveMove::incrementStep)
        .field("thisTransform", &curveMove::thisTransform)
        .field("QuickSlideOnEnable", &curveMove::QuickSlideOnEnable)
        .field("quickSlideDistance", &curveMove::quickSlideDistance)
        .field("isDelay", &curveMove::isDelay)
        .method("Delay", &curveMove::Delay);

}
