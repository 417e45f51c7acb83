#pragma once
// Spins decorative wheels at a steady pace, whatever the frame rate.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class WheelMover : public core::Behaviour {
public:
    float turnSpeed = 10;
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1;

    void Update() override;

    static void describe(core::Describe<WheelMover>& d);
};
