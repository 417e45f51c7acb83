#pragma once
// A coin of a coin row, or a magnet pickup: spins, and while a magnet is active
// flies to the bike when it is near enough.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "legacy/live_list.hpp"

class coinControl : public core::Behaviour {
public:
    static inline bool isONMagetPower = false;
    static inline const core::ClassWideReset isONMagetPowerReset{isONMagetPower};
    bool isMagnet = false;     // a magnet pickup, not a coin
    float spinSpeed = 180;     // degrees per second
    float magnetRange = 40;    // a coin this close to the bike is pulled in
    float pullSpeed = 90;      // units per second towards the bike
    bool collected = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static inline LiveList<coinControl> live;
    static inline const core::ClassWideReset liveReset{live};

    static void describe(core::Describe<coinControl>& d);
};
