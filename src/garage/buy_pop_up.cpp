/*
 * Carries out the answer to a buy confirmation. confirmPurchase attempts the purchase first and
 * chooses the panels from its result: a failed save returns through declinePurchase, too few coins
 * lead to openNotEnoughCoins.
 */
#include "garage/buy_pop_up.hpp"

#include "core/objects/world.hpp"
#include "garage/panels.hpp"
#include "garage/purchase.hpp"

#include <utility>

namespace garage {

void confirmPurchase(core::World& world, int entry, int price, const PopUpParts& parts) {
    const PurchaseResult result = buyCatalogEntry(world.store(), entry, price);
    refreshWallet();
    switch (result) {
        case PurchaseResult::Bought:
        // Having nothing to buy ends like a purchase, with the select button in place of the buy
        // button.
        case PurchaseResult::NothingToBuy:
            show(parts.selectButton);
            hide(parts.buyButton);
            show(parts.selectorPanel);
            hide(parts.ownPanel);
            show(parts.models);
            break;
        case PurchaseResult::TooFewCoins:
            hide(parts.ownPanel);
            openNotEnoughCoins(parts.notEnoughCoins, {parts.selectorPanel, parts.models});
            break;
        case PurchaseResult::NotSaved:
            world.log().error("garage: the purchase could not be saved; nothing was bought");
            declinePurchase(parts);
            // Leaves early so that the sound below is skipped when the save failed.
            return;
    }
    if (parts.sound) parts.sound();
}

void declinePurchase(const PopUpParts& parts) {
    show(parts.selectorPanel);
    show(parts.models);
    hide(parts.ownPanel);
}

void openNotEnoughCoins(const core::Ref<core::GameObject>& message, Models back) {
    core::GameObject* object = message.get();
    if (!object) return;
    // A message object without this component is merely switched on, and `back` goes unused.
    if (auto* panel = object->GetComponent<UnsufficentCoinsForPlayerselection>()) panel->open(std::move(back));
    else object->SetActive(true);
}

}  // namespace garage
