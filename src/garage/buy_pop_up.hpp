#pragma once
// What the vehicle and gun buy confirmations share: "YES" buys through one
// store transaction, "NO" returns to the selector.
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"
#include "garage/not_enough_coins.hpp"

namespace core {
class World;
}

namespace garage {

struct PopUpParts {
    core::Ref<core::GameObject> selectorPanel;
    core::Ref<core::GameObject> ownPanel;
    core::Ref<core::GameObject> selectButton;
    core::Ref<core::GameObject> buyButton;
    core::Ref<core::GameObject> models;
    core::Ref<core::GameObject> notEnoughCoins;
    void (*sound)() = nullptr;
};

// The entry is owned afterwards and the player back at the selector, or, when
// the stored total no longer covers the price, the not-enough-coins message
// shows instead and nothing is bought.
void confirmPurchase(core::World& world, int entry, int price, const PopUpParts& parts);
void declinePurchase(const PopUpParts& parts);

// Opens a selector's not-enough-coins message so that "ok" shows `back` again.
void openNotEnoughCoins(const core::Ref<core::GameObject>& message, Models back);

}  // namespace garage
