#include "legacy/road_zombie.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "core/physics/physics.hpp"
#include "legacy/game_play_controller.hpp"

#include <cmath>

namespace {
constexpr float kFlightShare = 0.6f;  // of the bike's speed
constexpr float kFlightLift = 14;
constexpr float kGravity = 30;
constexpr float kTumbleRate = 540;    // degrees per second
constexpr float kGoneAfter = 1.5f;
}  // namespace

void RoadZombie::OnEnable() { joinLive(live, this); }

void RoadZombie::OnDisable() { leaveLive(live, this); }

void RoadZombie::Update() {
    const float dt = world().time.deltaTime;
    if (!knockedDown) {
        // Under the end panel the road stands still with the bike.
        if (GamePlayController::isGameEnded) return;
        transform().translate(core::Vec3{0, 0, -walkSpeed * dt}, core::Space::World);
        const float sway = swayDegrees * std::sin(static_cast<float>(world().time.timeSinceLevelLoad) * 3.0f);
        transform().setRotation(core::euler(0, 180, sway));
        return;
    }
    flight_.y -= kGravity * dt;
    transform().translate(flight_ * dt, core::Space::World);
    tumble_ += kTumbleRate * dt;
    transform().setRotation(core::euler(-tumble_, 180, 0));
}

// Only the first knock counts. The colliders go off at once, so the body hits nothing during the
// 1.5 seconds before it is destroyed. A bikeSpeed of 20 throws it forward at 12 units per second.
void RoadZombie::knockDown(float bikeSpeed) {
    if (knockedDown) return;
    knockedDown = true;
    flight_ = {0, kFlightLift, bikeSpeed * kFlightShare};
    for (core::Collider* collider : gameObject().GetComponentsInChildren<core::Collider>()) collider->setEnabled(false);
    world().Destroy(&gameObject(), kGoneAfter);
}

void RoadZombie::describe(core::Describe<RoadZombie>& d) {
    d.field("walkSpeed", &RoadZombie::walkSpeed).field("swayDegrees", &RoadZombie::swayDegrees);
}

DM_REGISTER_COMPONENT(RoadZombie);
