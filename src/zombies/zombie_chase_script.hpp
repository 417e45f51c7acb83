#pragma once
// A simple chaser: turns towards the vehicle and moves forward.
#include "core/component.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"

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
