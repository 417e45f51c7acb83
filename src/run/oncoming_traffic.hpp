#pragma once
// An enemy car driving down the road towards the player (along -z).
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class OncomingTraffic : public core::Behaviour {
public:
    float speed = 8;  // units per second, on scaled time

    void Update() override;

    static void describe(core::Describe<OncomingTraffic>& d);
};
