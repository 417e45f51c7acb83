#pragma once
// Small helpers of the bike run's scene data.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

// Spawned rows and trees go once the bike has left them this far behind.
class LeftBehind : public core::Behaviour {
public:
    float margin = 60;

    void Update() override;

    static void describe(core::Describe<LeftBehind>& d);
};

// Hides its own object this many seconds of scaled time after it is shown
// (the close-call message).
class HideAfter : public core::Behaviour {
public:
    float seconds = 1.2f;

    void OnEnable() override;
    void Hide();

    static void describe(core::Describe<HideAfter>& d);
};
