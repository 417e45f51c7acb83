#pragma once
// The gun selector, twin of the vehicle selector without a turntable of its
// own, and its buy confirmation. Its first visit grants entry 1 of both
// catalogs.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "core/ui/text.hpp"
#include "garage/selector.hpp"

#include <cstdint>
#include <string>
#include <vector>

class Gunselection : public core::Behaviour {
public:
    core::Ref<core::GameObject> buyButton;
    core::Ref<core::GameObject> playButton;
    core::Ref<core::GameObject> buyPopUp;
    core::Ref<core::GameObject> GunSelectionMenu;
    core::Ref<core::GameObject> UnsufficentCoinsForPlayerselection;
    core::Ref<core::GameObject> currentequpmentmenu;
    core::Ref<core::GameObject> vehicleMeshObjectParent;
    core::Ref<core::GameObject> gunMeshObjectParent;
    static inline int32_t GunIndex = 0;  // the entry shown; outlives scenes
    static inline const core::ClassWideReset GunIndexReset{GunIndex};
    // Its size, not the catalog's, sets where stepping wraps: with five models, Next from 4 goes
    // to 0 and Previous from 0 goes to 4. A position for which no catalog entry is found shows its
    // model but leaves the texts and buttons as they were.
    std::vector<core::Ref<core::GameObject>> GunMeshObjs;
    core::Ref<core::Text> GunNameText;
    core::Ref<core::Text> GunPriceDisplayText;
    core::Ref<core::Text> headingText;

    // Shows the entry without storing it as the selection, unlike showGunINFO.
    void Start() override;

    void OnButtonClick(std::string ButtonName);
    void showNextcar();
    void showPreviouscar();
    // Refreshes texts and buttons for GunIndex and can also write the store: an owned entry that
    // stores its selection becomes the selected one, so browsing alone can change the choice.
    void showGunINFO();
    // Does nothing for a free entry; otherwise leads to the pop-up or, when the coins fall short,
    // to the message.
    void purchasePlayer();

    static void describe(core::Describe<Gunselection>& d);

private:
    garage::SelectorPanels panels() const;
};

class buyPopUPForGun : public core::Behaviour {
public:
    core::Ref<core::GameObject> gunSelectionMenuParent;
    core::Ref<core::GameObject> buyPopUpMenuParent;
    core::Ref<core::GameObject> SelectBtn;
    core::Ref<core::GameObject> BuyBtn;
    core::Ref<core::GameObject> gunMeshObjectParent;
    // Set by Gunselection::purchasePlayer just before the pop-up is shown, since OnEnable turns it
    // into text.
    static inline int32_t PlayerCost = 0;  // price of the pending purchase
    static inline const core::ClassWideReset PlayerCostReset{PlayerCost};
    // Shown when the total no longer covers the price on "YES".
    core::Ref<core::GameObject> UnsufficentCoinsForPlayerselection;
    // Optional: the price asked, shown while the pop-up is open.
    core::Ref<core::Text> costText;

    void OnEnable() override;
    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<buyPopUPForGun>& d);
};
