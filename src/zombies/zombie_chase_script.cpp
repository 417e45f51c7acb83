/*
 * Steers its object towards the first object found with the player tag. Start looks the target up
 * once, and Update then turns part of the way and moves along the new forward direction, so the
 * path is a curve. Setting isDied stops both.
 */
#include "zombies/zombie_chase_script.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <cmath>

namespace {

const core::TagId kPlayer = core::internTag("Player");

// The rotation whose forward (+z) points along `direction`, kept upright.
core::Quat lookRotation(const core::Vec3& direction) {
    // A zero vector has no direction to normalize, so callers must rule it out first.
    const core::Vec3 d = glm::normalize(direction);
    // Yaw is measured from +z towards +x: direction (1, 0, 0) gives 90 degrees.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    // Rounding can push d.y just past 1, where asin gives NaN, hence the clamp.
    const float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    return core::euler(pitch, yaw, 0);
}

}  // namespace

void ZombieChaseScript::Start() { player = world().FindWithTag(kPlayer); }

void ZombieChaseScript::Update() {
    if (isDied) return;
    const float dt = world().time.deltaTime;
    core::Transform& self = transform();
    if (core::GameObject* target = player.get()) {
        const core::Vec3 toward = target->transform.position() - self.position();
        // At speed 3 and a frame of 1/60 s the turn covers 0.05 of the remaining angle.
        if (glm::length(toward) > 0)
            self.setRotation(glm::slerp(self.rotation(), lookRotation(toward), core::clamp01(rotate_speed * dt)));
    }
    // Runs without a target too: the zombie then walks straight on.
    self.setPosition(self.position() + self.forward() * (Move_speed * dt));
}

void ZombieChaseScript::describe(core::Describe<ZombieChaseScript>& d) {
    d.field("player", &ZombieChaseScript::player)
        .field("rotate_speed", &ZombieChaseScript::rotate_speed)
        .field("Move_speed", &ZombieChaseScript::Move_speed)
        .field("isDied", &ZombieChaseScript::isDied);
}

DM_REGISTER_COMPONENT(ZombieChaseScript);
