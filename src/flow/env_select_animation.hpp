#pragma once
// Slides a menu button in along x when the panel first runs.
#include "core/objects/component.hpp"

class EnvSelectAnimation : public core::Behaviour {
public:
    float xAxis = 0;  // the anchored x it comes to rest at
    float time = 0;
    float delay = 0;

    void Start() override;

    template <class D>
    static void describe(D& d) {
        d.field("xAxis", &EnvSelectAnimation::xAxis)
            .field("time", &EnvSelectAnimation::time)
            .field("delay", &EnvSelectAnimation::delay);
    }
};
