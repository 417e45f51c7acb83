#pragma once
// A car of the older run's traffic: drives along its own forward axis, spins
// its wheels, and goes when it touches another traffic car or falls out of
// sight behind the bike.
#include "core/objects/class_wide.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "legacy/live_list.hpp"

#include <vector>

class trafficCar : public core::Behaviour {
public:
    float speed = 14;
    std::vector<core::Ref<core::GameObject>> wheels;
    float wheelSpin = 400;  // degrees per second
    core::Vec3 halfSize{1.5f, 1.5f, 5};  // what counts as touching another car
    bool stopped = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void StopCar() { stopped = true; }

    static inline LiveList<trafficCar> live;
    static inline const core::ClassWideReset liveReset{live};

    static void describe(core::Describe<trafficCar>& d);

private:
    bool touchesOtherTraffic() const;
    void leaveWhenBehind();

    bool leaving_ = false;
};
