#pragma once
// The tilt hint before a bike run. Shown for the first few runs; it hides
// itself after a while or as soon as the player steers, and the run starts
// when it is switched off.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class TiltTuto : public core::Behaviour {
public:
    float showSeconds = 3;
    static constexpr int kTimesShown = 3;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void describe(core::Describe<TiltTuto>& d);

private:
    float shownAt_ = 0;
    bool started_ = false;
};
