#pragma once
// A button that drops into place: on its first frame the Y of its anchored
// position bounces to `yAxis` over `time` seconds, after `delay` seconds.
#include "core/objects/component.hpp"

class BackButtonAnimation : public core::Behaviour {
public:
    float yAxis = 0;
    float time = 0;
    float delay = 0;

    void Start() override;

    static void describe(core::Describe<BackButtonAnimation>& d);
};
