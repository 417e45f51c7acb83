#pragma once
// The equipment panel: pictures of the selected vehicle and gun, and the ways
// to the two selectors, onwards and back to the main menu.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"

#include <string>
#include <vector>

class CurrentEquipment : public core::Behaviour {
public:
    core::Ref<core::GameObject> MainMenuParent;
    core::Ref<core::GameObject> PlayerSelectionmenuParent;
    core::Ref<core::GameObject> currentequpmentmenu;
    core::Ref<core::GameObject> Gunselectionparent;
    core::Ref<core::GameObject> ControlSelectionMenu;
    core::Ref<core::GameObject> vehicleMeshObjectParent;
    core::Ref<core::GameObject> gunMeshObjectParent;
    std::vector<core::Ref<core::GameObject>> gunimages;
    std::vector<core::Ref<core::GameObject>> vehicle;

    void Update() override;
    void OnButtunClick(std::string ButtonName);

    static void describe(core::Describe<CurrentEquipment>& d);
};
