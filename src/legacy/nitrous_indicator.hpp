#pragma once
// The nitrous gauge of the older run: loaded from the units bought in the
// store, filled by coins and close calls, drained while the boost is on.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

class NitrousIndicator : public core::Behaviour {
public:
    static inline float NitrousCount = 0;  // 0 to 100
    static inline const core::ClassWideReset NitrousCountReset{NitrousCount};
    static inline core::Ref<NitrousIndicator> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    bool isNitrousOn = false;
    float drainPerSecond = 12;
    core::Ref<core::GameObject> gaugeFill;  // scaled along x with the count
    float fullWidth = 1;                    // the fill's x scale at 100

    static constexpr float kFull = 100;
    static constexpr float kBoostFactor = 1.8f;

    void OnEnable() override;
    void Update() override;

    // Coins and close calls top the gauge up while it is below full.
    static void addNitrous(float amount);

    static void describe(core::Describe<NitrousIndicator>& d);

private:
    void showFill();
};
