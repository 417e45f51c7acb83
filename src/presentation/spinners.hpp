#pragma once
// Scenery that turns by itself: wheels, signs, fans.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/math/math.hpp"

// Turns about its own Y axis by 90° a second.
class left_wheel_spin_animation : public core::Behaviour {
public:
    void Update() override;
};

// Turns about its own Y axis by −90° a second.
class right_wheel_spin_animation : public core::Behaviour {
public:
    void Update() override;
};

// Turns about its own Y axis by `speed` degrees a second.
class Rotacion : public core::Behaviour {
public:
    float speed = 1;

    void Update() override;

    static void describe(core::Describe<Rotacion>& d);
};

// Turns `objtransform` about its own axes by `_rotation` every frame, a fixed
// amount that ignores the frame time and the time scale, and once more when
// enabled; both are intended.
class ObjectRotator : public core::Behaviour {
public:
    core::Vec3 _rotation{0};
    core::Ref<core::GameObject> objtransform;

    void OnEnable() override;
    void Update() override;

    static void describe(core::Describe<ObjectRotator>& d);

private:
    void turn();
};
