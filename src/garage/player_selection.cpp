#include "garage/player_selection.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "garage/buy_pop_up.hpp"
#include "garage/catalog.hpp"
#include "garage/panels.hpp"
#include "garage/selector.hpp"
#include "persistence/keys.hpp"

#include <string>

DM_REGISTER_COMPONENT(Playerselection);
DM_REGISTER_COMPONENT(buyPopUPForVehicles);

void Playerselection::Start() {
    // Must precede both showOnly calls: an index kept from an earlier scene could lie beyond this
    // scene's list, and then no model would be shown.
    vehicleIndex = garage::withinModels(vehicleIndex, vehicleMeshObjs);
    garage::showOnly(vehicleMeshObjs, vehicleIndex);
    garage::showOnly(Nitrous, vehicleIndex);
    // Texts and buttons to match, but the stored selection stays the player's
    // until an entry is shown.
    garage::showEntryInfo(world().store(), garage::kVehicleCatalog, keys::VehicleIndex, vehicleIndex,
                          {headingText.get(), vehicleNameText.get(), vehiclePriceDisplayText.get()},
                          {buyButton.get(), playButton.get()}, garage::Selection::Keep);
}

void Playerselection::Update() {
    core::GameObject* turntable = Showcase.get();
    // Turning pauses while the turntable or a parent is inactive.
    if (!turntable || !turntable->activeInHierarchy()) return;
    // Scaled by frame time: at 10 degrees per second a 0.02 s frame turns 0.2 degrees, a full turn
    // taking 36 s.
    turntable->transform.rotate(core::kUp, carRotationSpeed * world().time.deltaTime, core::Space::World);
}

void Playerselection::OnButtonClick(std::string ButtonName) {
    garage::pressSelectorButton(ButtonName, panels(),
                                {[this] { showvehicleINFO(); }, [this] { showNextvehicle(); },
                                 [this] { showPreviousvehicle(); }, [this] { purchaseVehicle(); }});
}

void Playerselection::showNextvehicle() {
    // Passing Nitrous keeps its shown object at the same index as the vehicle.
    garage::stepEntry(vehicleIndex, 1, vehicleMeshObjs, &Nitrous);
    showvehicleINFO();
}

void Playerselection::showPreviousvehicle() {
    garage::stepEntry(vehicleIndex, -1, vehicleMeshObjs, &Nitrous);
    showvehicleINFO();
}

void Playerselection::showvehicleINFO() {
    garage::showEntryInfo(world().store(), garage::kVehicleCatalog, keys::VehicleIndex, vehicleIndex,
                          {headingText.get(), vehicleNameText.get(), vehiclePriceDisplayText.get()},
                          {buyButton.get(), playButton.get()});
}

void Playerselection::purchaseVehicle() {
    garage::openPurchase(world(), garage::kVehicleCatalog, vehicleIndex, panels(), buyPopUPForVehicles::PlayerCost);
}

garage::SelectorPanels Playerselection::panels() const {
    // vehicleMeshObjectParent stands twice, as the selector's own models and as the vehicle models
    // hidden on leaving.
    return {vehicleSelectionMenu, vehicleMeshObjectParent, currentequpmentmenu, vehicleMeshObjectParent,
            gunMeshObjectParent,  buyPopUp,                UnsufficentCoinsForPlayerselection};
}

// ---- buyPopUPForVehicles

void buyPopUPForVehicles::OnEnable() {
    if (core::Text* text = costText.get()) text->text = std::to_string(PlayerCost);
}

void buyPopUPForVehicles::OnButtonClick(std::string ButtonName) {
    const garage::PopUpParts parts{PlayerSelectionMenuParent, buyPopUpMenuParent, SelectBtn, BuyBtn,
                                   vehicleMeshObjectParent, UnsufficentCoinsForPlayerselection, &garage::click};
    if (ButtonName == "YES") {
        garage::confirmPurchase(world(), Playerselection::vehicleIndex, PlayerCost, parts);
    } else if (ButtonName == "NO") {
        garage::click();
        garage::declinePurchase(parts);
    }
}

void Playerselection::describe(core::Describe<Playerselection>& d) {
    d.field("buyButton", &Playerselection::buyButton)
        .field("playButton", &Playerselection::playButton)
        .field("buyPopUp", &Playerselection::buyPopUp)
        .field("vehicleSelectionMenu", &Playerselection::vehicleSelectionMenu)
        .field("UnsufficentCoinsForPlayerselection", &Playerselection::UnsufficentCoinsForPlayerselection)
        .field("currentequpmentmenu", &Playerselection::currentequpmentmenu)
        .field("vehicleMeshObjectParent", &Playerselection::vehicleMeshObjectParent)
        .field("gunMeshObjectParent", &Playerselection::gunMeshObjectParent)
        .field("Showcase", &Playerselection::Showcase)
        .field("carRotationSpeed", &Playerselection::carRotationSpeed)
        .field("vehicleMeshObjs", &Playerselection::vehicleMeshObjs)
        .field("Nitrous", &Playerselection::Nitrous)
        .field("vehicleNameText", &Playerselection::vehicleNameText)
        .field("vehiclePriceDisplayText", &Playerselection::vehiclePriceDisplayText)
        .field("headingText", &Playerselection::headingText)
        .method("OnButtonClick", &Playerselection::OnButtonClick)
        .method("showNextvehicle", &Playerselection::showNextvehicle)
        .method("showPreviousvehicle", &Playerselection::showPreviousvehicle)
        .method("showvehicleINFO", &Playerselection::showvehicleINFO)
        .method("purchaseVehicle", &Playerselection::purchaseVehicle);

}

void buyPopUPForVehicles::describe(core::Describe<buyPopUPForVehicles>& d) {
    d.field("PlayerSelectionMenuParent", &buyPopUPForVehicles::PlayerSelectionMenuParent)
        .field("buyPopUpMenuParent", &buyPopUPForVehicles::buyPopUpMenuParent)
        .field("SelectBtn", &buyPopUPForVehicles::SelectBtn)
        .field("BuyBtn", &buyPopUPForVehicles::BuyBtn)
        .field("vehicleMeshObjectParent", &buyPopUPForVehicles::vehicleMeshObjectParent)
        .field("UnsufficentCoinsForPlayerselection", &buyPopUPForVehicles::UnsufficentCoinsForPlayerselection)
        .field("costText", &buyPopUPForVehicles::costText)
        .method("OnButtonClick", &buyPopUPForVehicles::OnButtonClick);

}
