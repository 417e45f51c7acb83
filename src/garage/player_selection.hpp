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

    static void describe(core::Describe<Playerselection>& d);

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

    static void describe(core::Describe<buyPopUPForVehicles>& d);
};
