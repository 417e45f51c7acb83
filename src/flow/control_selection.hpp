#pragma once
// The steering-layout choice: either layout is stored and the loading panel
// takes over; "Back" returns to the equipment panel.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

#include <string>

class ControlSelection : public core::Behaviour {
public:
    core::Ref<core::GameObject> LoadingMenuParent;
    core::Ref<core::GameObject> ControlSelectionParent;
    core::Ref<core::GameObject> TotalCoinsParent;
    core::Ref<core::GameObject> EquipmentMenu;

    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<ControlSelection>& d);

private:
    void chooseLayout(int layout);
    bool loadingCanStart() const;
};
