#pragma once
// A zombie shambling on the road of the older run. The bike knocks it down;
// it tumbles away and is gone a moment later.
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class RoadZombie : public core::Behaviour {
public:
    float walkSpeed = 2;       // units per second towards the bike
    float swayDegrees = 8;     // the shamble
    bool knockedDown = false;

    void Update() override;
    void knockDown(float bikeSpeed);

    static void describe(core::Describe<RoadZombie>& d);

private:
    core::Vec3 flight_{0};
    float tumble_ = 0;
};
