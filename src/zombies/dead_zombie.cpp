/*
 * Does all its work once, in Start: it jolts the camera, turns the body by a random step and then
 * applies the impulses.
 */
#include "zombies/dead_zombie.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "run/camera_rig.hpp"

namespace {

constexpr float kShake = 0.6f;
constexpr float kTurnStep = 60;
constexpr int kTurnSteps = 6;      // 0° … 300°
constexpr int kMinPush = 4;        // the throw is Force × 4, 5 or 6
constexpr int kMaxPushExclusive = 7;

}  // namespace

void DeadZombie::Start() {
    if (CameraShake* shake = CameraShake::Static.get()) shake->shake = kShake;
    // The upper bound is exclusive, so a draw of 5 gives the largest turn, 300 degrees. The turn
    // comes before the impulses because the parts below are pushed along their own forward
    // directions.
    transform().rotate({0, kTurnStep * static_cast<float>(world().random.range(0, kTurnSteps)), 0});
    const float push = static_cast<float>(world().random.range(kMinPush, kMaxPushExclusive));
    if (core::Rigidbody* body = rb.get()) body->AddForce(core::kForward * (Force * push), core::ForceMode::Impulse);
    for (core::Rigidbody* part : gameObject().GetComponentsInChildren<core::Rigidbody>())
        part->AddForce(part->transform().forward() * Force, core::ForceMode::Impulse);
}

void DeadZombie::describe(core::Describe<DeadZombie>& d) {
    d.field("Force", &DeadZombie::Force).field("rb", &DeadZombie::rb);
}

DM_REGISTER_COMPONENT(DeadZombie);
