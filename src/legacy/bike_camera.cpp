/*
 * Places the camera at a fixed offset from its target each LateUpdate, then turns it towards a
 * point ahead of the target. Only x depends on the previous frame, through the camera's own
 * transform.
 */
#include "legacy/bike_camera.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Pitch and heading that point +z along the direction; the camera never rolls.
core::Quat facing(const core::Vec3& d) {
    constexpr float kDegrees = 57.2957795f;
    const float yaw = std::atan2(d.x, d.z) * kDegrees;
    // Negated so that looking down gives a positive pitch: 9 down over 52 forward is about 9.8
    // degrees.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDegrees;
    return core::euler(pitch, yaw, 0);
}
}  // namespace

void BIKECamera::OnEnable() { Static = this; }

void BIKECamera::LateUpdate() {
    const core::GameObject* target = targetTrans.get();
    if (!target) return;
    const core::Vec3 at = target->transform.position();
    core::Vec3 position = at + offset;
    if (placed_) {
        // Forward and height follow at once; only the sideways drift is eased.
        const float share = std::clamp(sideFollow * world().time.deltaTime, 0.0f, 1.0f);
        // With sideFollow 6 and a frame of 0.02 s the share is 0.12, so a camera at x 4 heading
        // for 10 moves to 4.72. The clamp to 1 keeps a long frame from overshooting.
        position.x = transform().position().x + (position.x - transform().position().x) * share;
    }
    // Set after the first placement, which goes straight to the full offset instead of easing in
    // from wherever the scene put the camera.
    placed_ = true;
    transform().setPosition(position);
    // Aiming at the midpoint in x turns the camera only partly towards a target it still trails
    // sideways.
    const core::Vec3 lookAt{(position.x + at.x) * 0.5f, at.y, at.z + lookAhead};
    transform().setRotation(facing(lookAt - position));
}

void BIKECamera::describe(core::Describe<BIKECamera>& d) {
    d.field("targetTrans", &BIKECamera::targetTrans)
        .field("offset", &BIKECamera::offset)
        .field("sideFollow", &BIKECamera::sideFollow)
        .field("lookAhead", &BIKECamera::lookAhead)
        .method("ChangeCamera", &BIKECamera::ChangeCamera);
}

DM_REGISTER_COMPONENT(BIKECamera);
