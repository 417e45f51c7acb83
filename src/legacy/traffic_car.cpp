#include "legacy/traffic_car.hpp"

#include "core/objects/world.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/player_bike_control.hpp"

#include <cmath>

namespace {
constexpr float kGoneAfter = 1;  // once out of sight behind the bike
constexpr float kOutOfSight = 30;
}

void trafficCar::OnEnable() { joinLive(live, this); }

void trafficCar::OnDisable() { leaveLive(live, this); }

void trafficCar::Update() {
    if (leaving_) return;
    if (touchesOtherTraffic()) {
        leaving_ = true;
        world().Destroy(&gameObject());
        return;
    }
    leaveWhenBehind();
    // Under the end panel the road stands still with the bike.
    if (leaving_ || stopped || GamePlayController::isGameEnded) return;
    const float dt = world().time.deltaTime;
    transform().translate(core::kForward * (speed * dt));
    for (const auto& wheel : wheels)
        if (core::GameObject* w = wheel.get()) w->transform.rotate(core::kRight, wheelSpin * dt);
}

// Two spawns can land on one another; both go, as each sees the other.
bool trafficCar::touchesOtherTraffic() const {
    const core::Vec3 at = transform().position();
    for (const auto& ref : live) {
        const trafficCar* other = ref.get();
        if (!other || other == this) continue;
        const core::Vec3 d = other->transform().position() - at;
        if (std::abs(d.x) < halfSize.x + other->halfSize.x && std::abs(d.z) < halfSize.z + other->halfSize.z) return true;
    }
    return false;
}

// The follow camera sits a little behind the bike, so a car this far back is out of every view.
void trafficCar::leaveWhenBehind() {
    if (transform().position().z > playerBIKEControl::thisPosition.z - kOutOfSight) return;
    leaving_ = true;
    world().Destroy(&gameObject(), kGoneAfter);
}

void trafficCar::describe(core::Describe<trafficCar>& d) {
    d.field("speed", &trafficCar::speed)
        .field("wheels", &trafficCar::wheels)
        .field("wheelSpin", &trafficCar::wheelSpin)
        .field("halfSize", &trafficCar::halfSize)
        .method("StopCar", &trafficCar::StopCar);
}

DM_REGISTER_COMPONENT(trafficCar);
