#pragma once
// What every garage screen does with its panels and sounds. Scene data may
// leave a reference empty; showing or hiding it then does nothing.
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"

#include <vector>

namespace core {
class World;
}

namespace garage {

inline void show(const core::Ref<core::GameObject>& object) {
    if (core::GameObject* o = object.get()) o->SetActive(true);
}
inline void hide(const core::Ref<core::GameObject>& object) {
    if (core::GameObject* o = object.get()) o->SetActive(false);
}

// The car-era button click, and the older controller's click.
void click();
void legacyClick();

// The wallet's copy of the coin total, which the Parts' checks compare with;
// the stored total when the scene has no wallet.
int walletCoins(const core::World& world);
// The wallet's copy and text catch up with the store after a purchase.
void refreshWallet();

}  // namespace garage
