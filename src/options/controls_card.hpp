#pragma once
// The controls card, opened from the pause panel: every action of the run
// with the key and the gamepad button bound to it now. Its rows are key hints
// for one device each, so a binding changed in the settings shows at once.
// BACK or the back key closes it and brings back the panel it came from.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

namespace options {

class ControlsCard : public core::Behaviour {
public:
    // Hidden while the card shows, shown again when it closes.
    core::Ref<core::GameObject> returnTo;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Close();

    static void describe(core::Describe<ControlsCard>& d);

private:
    bool holdsBackKey_ = false;
    bool closing_ = false;
};

}  // namespace options
