#pragma once
// The body thrown forward when a zombie is run over.
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/reflection.hpp"

class DeadZombie : public core::Behaviour {
public:
    float Force = 0;
    core::Ref<core::Rigidbody> rb;

    void Start() override;

    static void describe(core::Describe<DeadZombie>& d);
};
