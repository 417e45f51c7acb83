#pragma once
// The body thrown forward when a zombie is run over.
#include "core/component.hpp"
#include "core/object.hpp"
#include "core/physics.hpp"
#include "core/reflection.hpp"

class DeadZombie : public core::Behaviour {
public:
    float Force = 0;
    core::Ref<core::Rigidbody> rb;

    void Start() override;

    static void describe(core::Describe<DeadZombie>& d);
};
