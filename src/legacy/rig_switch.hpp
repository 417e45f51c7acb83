#pragma once
// Sits on the root of the bike rig, which a gameplay scene lists before its
// car rig. When the scene starts it keeps the rig of the current mode and
// switches the other off before any of it wakes. The bike world is the car
// world at a larger scale, so for a bike run the scene's environment is scaled
// and carried to where the bike starts.
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

class RigSwitch : public core::Behaviour {
public:
    core::Ref<core::GameObject> carRig;
    core::Ref<core::GameObject> bikeRun;       // the bike run, shared by both bike modes
    core::Ref<core::GameObject> classicParts;  // only in the bike-era run
    core::Ref<core::GameObject> missionParts;  // only in the missions
    float environmentScale = 1;
    core::Vec3 environmentOffset{0};

    void Awake() override;

    static void describe(core::Describe<RigSwitch>& d);

private:
    void carryEnvironment();
};
