#include "garage/current_equipment.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "garage/panels.hpp"
#include "garage/selector.hpp"
#include "persistence/keys.hpp"

DM_REGISTER_COMPONENT(CurrentEquipment);

void CurrentEquipment::Update() {
    const core::SettingsStore& store = world().store();
    // An index the selectors never store (a store edited by hand) shows the
    // first entry rather than a blank frame.
    garage::showOnly(gunimages, garage::withinModels(keys::getInt(store, keys::GunIndex), gunimages));
    // Checked against its own list, so guns and vehicles may differ in number.
    garage::showOnly(vehicle, garage::withinModels(keys::getInt(store, keys::VehicleIndex), vehicle));
}

// Panels and display models are separate objects: "vehicle" and "Gun" show their own models and
// hide the other kind, "Back" hides both, and "ControlSelectionMenu" leaves them as they are.
void CurrentEquipment::OnButtunClick(std::string ButtonName) {
    if (ButtonName == "ControlSelectionMenu") {
        garage::show(ControlSelectionMenu);
        garage::hide(currentequpmentmenu);
        garage::click();
    } else if (ButtonName == "vehicle") {
        garage::hide(currentequpmentmenu);
        garage::show(PlayerSelectionmenuParent);
        garage::show(vehicleMeshObjectParent);
        garage::click();
        garage::hide(gunMeshObjectParent);
    } else if (ButtonName == "Gun") {
        garage::hide(currentequpmentmenu);
        garage::show(Gunselectionparent);
        garage::show(gunMeshObjectParent);
        garage::click();
        garage::hide(vehicleMeshObjectParent);
    } else if (ButtonName == "Back") {
        garage::hide(currentequpmentmenu);
        garage::show(MainMenuParent);
        garage::hide(vehicleMeshObjectParent);
        garage::hide(gunMeshObjectParent);
        garage::click();
    }
}

void CurrentEquipment::describe(core::Describe<CurrentEquipment>& d) {
    d.field("MainMenuParent", &CurrentEquipment::MainMenuParent)
        .field("PlayerSelectionmenuParent", &CurrentEquipment::PlayerSelectionmenuParent)
        .field("currentequpmentmenu", &CurrentEquipment::currentequpmentmenu)
        .field("Gunselectionparent", &CurrentEquipment::Gunselectionparent)
        .field("ControlSelectionMenu", &CurrentEquipment::ControlSelectionMenu)
        .field("vehicleMeshObjectParent", &CurrentEquipment::vehicleMeshObjectParent)
        .field("gunMeshObjectParent", &CurrentEquipment::gunMeshObjectParent)
        .field("gunimages", &CurrentEquipment::gunimages)
        .field("vehicle", &CurrentEquipment::vehicle)
        .method("OnButtunClick", &CurrentEquipment::OnButtunClick);

}
