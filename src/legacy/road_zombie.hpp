#pragma once
// A zombie shambling on the road of the older run. The bike knocks it down;
// it tumbles away and is gone a moment later.
#include "core/math/math.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "legacy/live_list.hpp"

class RoadZombie : public core::Behaviour {
public:
    float walkSpeed = 2;       // units per second towards the bike
    float swayDegrees = 8;     // the shamble
    bool knockedDown = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void knockDown(float bikeSpeed);

    static inline LiveList<RoadZombie> live;
    static inline const core::ClassWideReset liveReset{live};

    static void describe(core::Describe<RoadZombie>& d);

private:
    core::Vec3 flight_{0};
    float tumble_ = 0;
};
