#pragma once
// The vehicle's pose beside its Animator: part "Body" (the shell on the
// wheels, never the physics root). "Left" / "Right" lean the body by
// `leanAngle` towards the side that is set (both or neither: upright; "Idle"
// may be set beside them and changes nothing). Trigger "Nitro": the nose kicks
// up by `nitroKickAngle` and settles within `nitroKickTime`. Trigger "Dead":
// rolls over by `deathRollAngle` in `deathRollTime` and stays so.
#include "core/animation/animator.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class VehicleRig : public core::Behaviour, public core::AnimatorRig {
public:
    float leanAngle = 8;         // degrees
    float leanRate = 6;          // how fast the lean follows, per second
    float nitroKickAngle = 6;    // degrees, nose up
    float nitroKickTime = 0.6f;
    float deathRollAngle = 100;  // degrees about the driving axis
    float deathRollTime = 0.8f;

    void drive(core::Animator& animator, float deltaTime) override;

    static void describe(core::Describe<VehicleRig>& d);

private:
    bool bound_ = false;
    core::RigPart body_;
    float lean_ = 0;        // degrees
    float kickTime_ = -1;   // seconds since the nitro kick, <0 when none
    float deathTime_ = -1;  // seconds since the vehicle died, <0 while alive
};
