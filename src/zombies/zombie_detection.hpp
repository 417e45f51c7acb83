#pragma once
// A holder that catches one climbing zombie and drops it when a traffic car
// touches the holder.
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/reflection.hpp"

namespace core {
class GameObject;
}

class ZombieDetection : public core::Behaviour {
public:
    core::Ref<core::GameObject> attachedzombie;
    bool attached = false;
    bool isAttached = false;

    void OnTriggerEnter(core::Collider& other) override;

    static void describe(core::Describe<ZombieDetection>& d);

private:
    void catchZombie(core::Collider& zombieCollider);
    void dropZombie();
};
