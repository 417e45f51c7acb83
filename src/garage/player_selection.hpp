/*
 * Declares the selector that browses vehicles and the pop-up that confirms buying one. Both work
 * from class-wide values: vehicleIndex names the entry on show, PlayerCost the price of the
 * purchase under way. The selector changes the index and sets the price when it opens the pop-up;
 * the pop-up reads both on "YES". Since they are static, a second instance of either class would
 * share them.
 */
#pragma once
// The vehicle selector of the garage: one catalog entry at a time as a display
// model on the turntable, with its name and price, and its buy confirmation.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "core/ui/text.hpp"
#include "garage/selector.hpp"

#include <cstdint>
#include <string>
#include <vector>

class Playerselection : public core::Behaviour {
public:
    core::Ref<core::GameObject> buyButton;
    core::Ref<core::GameObject> playButton;
    core::Ref<core::GameObject> buyPopUp;
    core::Ref<core::GameObject> vehicleSelectionMenu;
    core::Ref<core::GameObject> UnsufficentCoinsForPlayerselection;
    core::Ref<core::GameObject> currentequpmentmenu;
    core::Ref<core::GameObject> vehicleMeshObjectParent;
    core::Ref<core::GameObject> gunMeshObjectParent;
    // The object Update turns about the world's up axis; empty or inactive, it stays still.
    core::Ref<core::GameObject> Showcase;
    float carRotationSpeed = 10;  // degrees per second
    static inline int32_t vehicleIndex = 0;  // the entry shown; outlives scenes
    static inline const core::ClassWideReset vehicleIndexReset{vehicleIndex};
    // Position i is shown for vehicleIndex i, and the list's length sets where stepping wraps:
    // with three vehicles, Next from 2 gives 0 and Previous from 0 gives 2. An empty list keeps
    // the index at 0.
    std::vector<core::Ref<core::GameObject>> vehicleMeshObjs;
    // Follows vehicleMeshObjs position by position; a shorter list just shows nothing for the
    // later vehicles.
    std::vector<core::Ref<core::GameObject>> Nitrous;
    core::Ref<core::Text> vehicleNameText;
    core::Ref<core::Text> vehiclePriceDisplayText;
    core::Ref<core::Text> headingText;

    // A new scene starts on the entry the selector showed last.
    void Start() override;
    void Update() override;

    void OnButtonClick(std::string ButtonName);
    // Moves the index before refreshing the texts, so showvehicleINFO describes the new entry. An
    // owned entry reached this way may be stored as the selection.
    void showNextvehicle();
    void showPreviousvehicle();
    // Offers buy for an entry not owned, play for a free or bought one.
    void showvehicleINFO();
    // With price 300 and 300 coins the pop-up opens; with 299 the not-enough-coins message does. A
    // free entry is ignored.
    void purchaseVehicle();

    template <class D>
    static void describe(D& d) {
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

private:
    // Built anew for each press, from whatever the references hold then.
    garage::SelectorPanels panels() const;
};

class buyPopUPForVehicles : public core::Behaviour {
public:
    core::Ref<core::GameObject> PlayerSelectionMenuParent;
    core::Ref<core::GameObject> buyPopUpMenuParent;
    core::Ref<core::GameObject> SelectBtn;
    core::Ref<core::GameObject> BuyBtn;
    core::Ref<core::GameObject> vehicleMeshObjectParent;
    static inline int32_t PlayerCost = 0;  // price of the pending purchase
    static inline const core::ClassWideReset PlayerCostReset{PlayerCost};
    // Shown when the total no longer covers the price on "YES".
    core::Ref<core::GameObject> UnsufficentCoinsForPlayerselection;
    // Optional: the price asked, shown while the pop-up is open.
    core::Ref<core::Text> costText;

    // Fills costText from PlayerCost, so the price has to be set before the pop-up is activated.
    void OnEnable() override;
    // Names other than "YES" and "NO" are ignored.
    void OnButtonClick(std::string ButtonName);

    template <class D>
    static void describe(D& d) {
        d.field("PlayerSelectionMenuParent", &buyPopUPForVehicles::PlayerSelectionMenuParent)
            .field("buyPopUpMenuParent", &buyPopUPForVehicles::buyPopUpMenuParent)
            .field("SelectBtn", &buyPopUPForVehicles::SelectBtn)
            .field("BuyBtn", &buyPopUPForVehicles::BuyBtn)
            .field("vehicleMeshObjectParent", &buyPopUPForVehicles::vehicleMeshObjectParent)
            .field("UnsufficentCoinsForPlayerselection", &buyPopUPForVehicles::UnsufficentCoinsForPlayerselection)
            .field("costText", &buyPopUPForVehicles::costText)
            .method("OnButtonClick", &buyPopUPForVehicles::OnButtonClick);
    }
};
