#pragma once
// Slides a menu button in along x when the panel first runs.
#include "core/objects/component.hpp"

class EnvSelectAnimation : public core::Behaviour {
public:
    float xAxis = 0;  // the anchored x it comes to rest at
    float time = 0;
    float delay = 0;

    void Start() override;

    static void describe(core::Describe<EnvSelectAnimation>& d);
};
