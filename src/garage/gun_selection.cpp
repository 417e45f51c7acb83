#include "garage/gun_selection.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "garage/buy_pop_up.hpp"
#include "garage/catalog.hpp"
#include "garage/panels.hpp"
#include "garage/selector.hpp"
#include "persistence/keys.hpp"

#include <string>

DM_REGISTER_COMPONENT(Gunselection);
DM_REGISTER_COMPONENT(buyPopUPForGun);

namespace {
constexpr int kFirstVisitGrant = 1;
}

void Gunselection::Start() {
    // Written on each Start; repeating it leaves the same 1 in the store. It comes before
    // showEntryInfo, which reads these flags to choose between buy and play.
    keys::setInt(world().store(), keys::PlayerPurchased, kFirstVisitGrant, 1);
    // The index survives from an earlier scene whose model list may have been longer; one outside
    // this list becomes 0.
    GunIndex = garage::withinModels(GunIndex, GunMeshObjs);
    garage::showOnly(GunMeshObjs, GunIndex);
    garage::showEntryInfo(world().store(), garage::kGunCatalog, keys::GunIndex, GunIndex,
                          {headingText.get(), GunNameText.get(), GunPriceDisplayText.get()},
                          {buyButton.get(), playButton.get()}, garage::Selection::Keep);
}

void Gunselection::OnButtonClick(std::string ButtonName) {
    garage::pressSelectorButton(ButtonName, panels(),
                                {[this] { showGunINFO(); }, [this] { showNextcar(); }, [this] { showPreviouscar(); },
                                 [this] { purchasePlayer(); }});
}

void Gunselection::showNextcar() {
    garage::stepEntry(GunIndex, 1, GunMeshObjs);
    showGunINFO();
}

void Gunselection::showPreviouscar() {
    garage::stepEntry(GunIndex, -1, GunMeshObjs);
    showGunINFO();
}

void Gunselection::showGunINFO() {
    garage::showEntryInfo(world().store(), garage::kGunCatalog, keys::GunIndex, GunIndex,
                          {headingText.get(), GunNameText.get(), GunPriceDisplayText.get()},
                          {buyButton.get(), playButton.get()});
}

void Gunselection::purchasePlayer() {
    garage::openPurchase(world(), garage::kGunCatalog, GunIndex, panels(), buyPopUPForGun::PlayerCost);
}

garage::SelectorPanels Gunselection::panels() const {
    // gunMeshObjectParent fills two places: the selector's own models, and the gun models hidden
    // on leaving.
    return {GunSelectionMenu,    gunMeshObjectParent, currentequpmentmenu, vehicleMeshObjectParent,
            gunMeshObjectParent, buyPopUp,            UnsufficentCoinsForPlayerselection};
}

// ---- buyPopUPForGun

void buyPopUPForGun::OnEnable() {
    if (core::Text* text = costText.get()) text->text = std::to_string(PlayerCost);
}

void buyPopUPForGun::OnButtonClick(std::string ButtonName) {
    const garage::PopUpParts parts{gunSelectionMenuParent, buyPopUpMenuParent, SelectBtn, BuyBtn,
                                   gunMeshObjectParent, UnsufficentCoinsForPlayerselection, &garage::legacyClick};
    if (ButtonName == "YES") {
        garage::confirmPurchase(world(), Gunselection::GunIndex, PlayerCost, parts);
    } else if (ButtonName == "NO") {
        garage::legacyClick();
        garage::declinePurchase(parts);
    }
}

void Gunselection::describe(core::Describe<Gunselection>& d) {
    d.field("buyButton", &Gunselection::buyButton)
        .field("playButton", &Gunselection::playButton)
        .field("buyPopUp", &Gunselection::buyPopUp)
        .field("GunSelectionMenu", &Gunselection::GunSelectionMenu)
        .field("UnsufficentCoinsForPlayerselection", &Gunselection::UnsufficentCoinsForPlayerselection)
        .field("currentequpmentmenu", &Gunselection::currentequpmentmenu)
        .field("vehicleMeshObjectParent", &Gunselection::vehicleMeshObjectParent)
        .field("gunMeshObjectParent", &Gunselection::gunMeshObjectParent)
        .field("GunMeshObjs", &Gunselection::GunMeshObjs)
        .field("GunNameText", &Gunselection::GunNameText)
        .field("GunPriceDisplayText", &Gunselection::GunPriceDisplayText)
        .field("headingText", &Gunselection::headingText)
        .method("OnButtonClick", &Gunselection::OnButtonClick)
        .method("showNextcar", &Gunselection::showNextcar)
        .method("showPreviouscar", &Gunselection::showPreviouscar)
        .method("showGunINFO", &Gunselection::showGunINFO)
        .method("purchasePlayer", &Gunselection::purchasePlayer);

}

void buyPopUPForGun::describe(core::Describe<buyPopUPForGun>& d) {
    d.field("gunSelectionMenuParent", &buyPopUPForGun::gunSelectionMenuParent)
        .field("buyPopUpMenuParent", &buyPopUPForGun::buyPopUpMenuParent)
        .field("SelectBtn", &buyPopUPForGun::SelectBtn)
        .field("BuyBtn", &buyPopUPForGun::BuyBtn)
        .field("gunMeshObjectParent", &buyPopUPForGun::gunMeshObjectParent)
        .field("UnsufficentCoinsForPlayerselection", &buyPopUPForGun::UnsufficentCoinsForPlayerselection)
        .field("costText", &buyPopUPForGun::costText)
        .method("OnButtonClick", &buyPopUPForGun::OnButtonClick);

}
