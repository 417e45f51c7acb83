/*
 * Forwards clicks and wallet requests to whichever controllers the scene holds, found through
 * their static references; without one, clicks and refreshes do nothing.
 */
#include "garage/panels.hpp"

#include "core/objects/world.hpp"
#include "persistence/keys.hpp"
#include "persistence/wallets.hpp"
#include "sound/sound_controller.hpp"
#include "sound/sound_controller2.hpp"

namespace garage {

void click() {
    if (SoundController2* sound = SoundController2::Static.get()) sound->PlayClickSound();
}

void legacyClick() {
    if (SoundController* sound = SoundController::Static.get()) sound->PlayClickSound();
}

int walletCoins(const core::World& world) {
    // The wallet's copy wins over the store, so after a purchase it can lag until refreshWallet
    // runs.
    if (const TotalCoins2* wallet = TotalCoins2::Static.get()) return wallet->totalCoins;
    return keys::getInt(world.store(), keys::TotalCoins);
}

void refreshWallet() {
    if (TotalCoins2* wallet = TotalCoins2::Static.get()) wallet->UpdateCoins();
}

}  // namespace garage
