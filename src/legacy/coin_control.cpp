#include "legacy/coin_control.hpp"

#include "core/objects/world.hpp"
#include "legacy/player_bike_control.hpp"

#include <glm/geometric.hpp>

void coinControl::OnEnable() { joinLive(live, this); }

void coinControl::OnDisable() { leaveLive(live, this); }

void coinControl::Update() {
    const float dt = world().time.deltaTime;
    transform().rotate(core::kUp, spinSpeed * dt);
    if (!isONMagetPower || isMagnet || collected || !playerBIKEControl::Static) return;
    const core::Vec3 to = playerBIKEControl::thisPosition - transform().position();
    const float distance = glm::length(to);
    // A distance near zero gives no usable direction, and the division below would break down at
    // zero.
    if (distance > magnetRange || distance < 1e-3f) return;
    // Capped so the coin cannot overshoot: with 1 unit left, a step of 1.8 becomes 1.
    const float step = std::min(distance, pullSpeed * dt);
    transform().setPosition(transform().position() + to / distance * step);
}

void coinControl::describe(core::Describe<coinControl>& d) {
    d.field("isMagnet", &coinControl::isMagnet)
        .field("spinSpeed", &coinControl::spinSpeed)
        .field("magnetRange", &coinControl::magnetRange)
        .field("pullSpeed", &coinControl::pullSpeed);
}

DM_REGISTER_COMPONENT(coinControl);
