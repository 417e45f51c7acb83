#pragma once
// An enemy car driving down the road towards the player (along -z).
#include "core/component.hpp"
#include "core/reflection.hpp"

class OncomingTraffic : public core::Behaviour {
public:
    float speed = 8;  // units per second, on scaled time

    void Update() override;

    static void describe(core::Describe<OncomingTraffic>& d);
};
