/*
 * Runs a holder with two states, empty and occupied, switched by trigger contacts. A zombie
 * entering an empty holder is parented to its first child point and set climbing; a traffic car
 * entering an occupied one sets the zombie dying and unparents it. After that the holder is empty
 * and can catch another zombie.
 */
#include "zombies/zombie_detection.hpp"

#include "core/animation/animator.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

namespace {

const core::TagId kZombie = core::internTag("Zombie");
const core::TagId kTrafficCar = core::internTag("trafficCar");
const core::AnimatorParam kClimb{"isClimb"};
const core::AnimatorParam kDied{"isDied"};

}  // namespace

void ZombieDetection::OnTriggerEnter(core::Collider& other) {
    core::GameObject& toucher = other.gameObject();
    if (toucher.compareTag(kZombie)) {
        // While occupied, further zombies are ignored and keep their colliders.
        if (!attached) catchZombie(other);
    } else if (attached && toucher.compareTag(kTrafficCar)) {
        dropZombie();
    }
}

void ZombieDetection::catchZombie(core::Collider& zombieCollider) {
    core::GameObject& zombie = zombieCollider.gameObject();
    attached = true;
    attachedzombie = &zombie;
    const auto& points = transform().children();
    // Without a child point the error is logged, but the catch still goes through: the zombie
    // climbs, loses its collider and stays where it is.
    if (points.empty())
        world().log().errorf("ZombieDetection on \"{}\": no child point to hold a zombie", gameObject().name);
    else
        zombie.transform.setParent(points.front(), true);
    if (core::Animator* animator = zombie.GetComponent<core::Animator>()) animator->SetBool(kClimb, true);
    zombieCollider.setEnabled(false);
    // Must follow setParent, because the zero offset is meant relative to the point.
    if (!points.empty()) zombie.transform.setLocalPosition(core::Vec3{0});
    isAttached = true;
}

// Its collider stays off: a dropped zombie is caught by no holder again.
void ZombieDetection::dropZombie() {
    attached = false;
    // The zombie may have been destroyed while held; the holder is freed all the same.
    if (core::GameObject* zombie = attachedzombie.get()) {
        if (core::Animator* animator = zombie->GetComponent<core::Animator>()) animator->SetBool(kDied, true);
        zombie->transform.setParent(nullptr, true);
    }
    isAttached = false;
}

void ZombieDetection::describe(core::Describe<ZombieDetection>& d) {
    d.field("attachedzombie", &ZombieDetection::attachedzombie)
        .field("attached", &ZombieDetection::attached)
        .field("isAttached", &ZombieDetection::isAttached);
}

DM_REGISTER_COMPONENT(ZombieDetection);
