#pragma once
// A simple chaser: turns towards the vehicle and moves forward.
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

namespace core {
class GameObject;
}

class ZombieChaseScript : public core::Behaviour {
public:
    core::Ref<core::GameObject> player;
    float rotate_speed = 3;
    float Move_speed = 50;
    bool isDied = false;

    void Start() override;
    void Update() override;

    static void describe(core::Describe<ZombieChaseScript>& d);
};
