#include "garage/store_menu.hpp"

#include "core/input/input.hpp"
#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "core/store/settings_store.hpp"
#include "garage/not_enough_coins.hpp"
#include "garage/panels.hpp"
#include "garage/purchase.hpp"
#include "persistence/keys.hpp"

#include <fmt/format.h>

#include <array>

DM_REGISTER_COMPONENT(StoreMenu);

namespace {

// Must match the number of lists in slotsOf and the prices written in Update.
constexpr int kVehicles = 3;

// Null for an index outside the list and for an empty reference, so a stored count larger than the
// slot list does no harm.
core::GameObject* slotAt(const std::vector<core::Ref<core::GameObject>>& slots, int index) {
    return index >= 0 && index < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(index)].get() : nullptr;
}

void setText(const core::Ref<core::Text>& text, std::string value) {
    if (core::Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

std::vector<core::Ref<core::GameObject>>& StoreMenu::slotsOf(int vehicle) {
    // Holds addresses of this object's own members, so it is built anew on each call. `vehicle` is
    // not checked: callers pass 0 to 2.
    const std::array<std::vector<core::Ref<core::GameObject>>*, kVehicles> slots{&Nitrous1, &Nitrous2, &Nitrous3};
    return *slots[static_cast<size_t>(vehicle)];
}

void StoreMenu::Start() {
    const core::SettingsStore& store = world().store();
    for (int vehicle = 0; vehicle < kVehicles; ++vehicle) {
        const int bought = keys::getInt(store, keys::kNitrousByVehicle[static_cast<size_t>(vehicle)]);
        // With 2 charges bought, slots 0 and 1 are switched on; the others keep the state the
        // scene gave them.
        for (int i = 0; i < bought; ++i)
            if (core::GameObject* slot = slotAt(slotsOf(vehicle), i)) slot->SetActive(true);
    }
}

void StoreMenu::Update() {
    const core::SettingsStore& store = world().store();
    setText(Nitrous1cost_text, std::to_string(garage::nitrousPrice(store, 0)));
    // Vehicle 1's price is shown with one leading blank, the others without.
    setText(Nitrous2cost_text, fmt::format(" {}", garage::nitrousPrice(store, 1)));
    setText(Nitrous3cost_text, std::to_string(garage::nitrousPrice(store, 2)));
    // A developer key, like the wallets' own: a player's stray key must not
    // erase all progress. It belongs to the store screen, so only while it shows.
    const core::GameObject* panel = StoreMenuParent.get();
    const bool storeShown = !panel || panel->activeInHierarchy();
    if (world().options().devBuild && storeShown && world().input.getKey(core::Key::D)) world().store().deleteAll();
}

void StoreMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Nitrous1") {
        world().log().info("Clicked on buy item1");
        IncraseNitrousforVehicle1();
        garage::click();
    } else if (ButtonName == "Nitrous2") {
        world().log().info("Clicked on buy item2");
        IncraseNitrousforVehicle2();
        garage::click();
    } else if (ButtonName == "Nitrous3") {
        IncraseNitrousforVehicle3();
        garage::click();
    } else if (ButtonName == "Back") {
        // Not in the store's own table: without it the panel had no way out but the back key.
        garage::hide(StoreMenuParent);
        // The store panel is hidden first, then the menu takes its place.
        garage::show(mainMenuParent);
        garage::click();
    }
}

void StoreMenu::IncraseNitrousforVehicle1() { buyCharge(0); }
void StoreMenu::IncraseNitrousforVehicle2() { buyCharge(1); }
void StoreMenu::IncraseNitrousforVehicle3() { buyCharge(2); }

void StoreMenu::buyCharge(int vehicle) {
    core::SettingsStore& store = world().store();
    const int bought = keys::getInt(store, keys::kNitrousByVehicle[static_cast<size_t>(vehicle)]);
    // At the limit a press ends here without a message, and the panel stays open.
    if (bought >= garage::kNitrousChargesForSale) return;
    garage::NitrousPurchase purchase;
    // The wallet's figure is only a first check; buyNitrousCharge can still answer TooFewCoins,
    // and both cases lead to the message below.
    if (garage::walletCoins(world()) >= garage::nitrousPrice(store, vehicle)) {
        purchase = garage::buyNitrousCharge(store, vehicle);
        // Refreshed whatever the result, before any of the returns below.
        garage::refreshWallet();
        if (purchase.result == garage::PurchaseResult::Bought) {
            // The slot comes from the purchase itself, not from the count read above.
            if (core::GameObject* slot = slotAt(slotsOf(vehicle), purchase.slot)) slot->SetActive(true);
            return;
        }
        if (purchase.result == garage::PurchaseResult::NotSaved)
            world().log().error("garage: the nitrous charge could not be saved; nothing was bought");
        // Only a lack of coins goes on to the message; after any other result the store stays
        // open.
        if (purchase.result != garage::PurchaseResult::TooFewCoins) return;
    }
    if (core::GameObject* message = unSufficentCoinsParent.get()) {
        // The menu is handed the store panel; an object without that component is simply switched
        // on.
        if (auto* menu = message->GetComponent<UnsufficentCoinsMenu>()) menu->open({StoreMenuParent});
        else message->SetActive(true);
    }
    garage::hide(StoreMenuParent);
}

void StoreMenu::describe(core::Describe<StoreMenu>& d) {
    d.field("Nitrous1", &StoreMenu::Nitrous1)
        .field("Nitrous2", &StoreMenu::Nitrous2)
        .field("Nitrous3", &StoreMenu::Nitrous3)
        .field("Nitrous1Cost", &StoreMenu::Nitrous1Cost)
        .field("Nitrous2Cost", &StoreMenu::Nitrous2Cost)
        .field("Nitrous3Cost", &StoreMenu::Nitrous3Cost)
        .field("unSufficentCoinsParent", &StoreMenu::unSufficentCoinsParent)
        .field("mainMenuParent", &StoreMenu::mainMenuParent)
        .field("StoreMenuParent", &StoreMenu::StoreMenuParent)
        .field("Nitrous1cost_text", &StoreMenu::Nitrous1cost_text)
        .field("Nitrous2cost_text", &StoreMenu::Nitrous2cost_text)
        .field("Nitrous3cost_text", &StoreMenu::Nitrous3cost_text)
        .method("OnButtonClick", &StoreMenu::OnButtonClick)
        .method("IncraseNitrousforVehicle1", &StoreMenu::IncraseNitrousforVehicle1)
        .method("IncraseNitrousforVehicle2", &StoreMenu::IncraseNitrousforVehicle2)
        .method("IncraseNitrousforVehicle3", &StoreMenu::IncraseNitrousforVehicle3);

}
