#pragma once
// Keeps another object in step with this panel: shown while the panel shows
// (the display models of a selector), or, with `whileHidden`, shown only while
// the panel is away (the back button, hidden on the first menu panel).
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

class PanelCompanion : public core::Behaviour {
public:
    core::Ref<core::GameObject> companion;
    bool whileHidden = false;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(core::Describe<PanelCompanion>& d);
};
