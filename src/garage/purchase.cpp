/*
 * Spends coins and writes the bought goods in one store transaction. Both buying functions hand
 * purchase() two callbacks: one finds the price or declines, the other writes the goods. They run
 * in that order with the coin check between, so the second may rely on what the first has read.
 * Only a successful commit gives Bought.
 */
#include "garage/purchase.hpp"

#include "core/store/settings_store.hpp"
#include "persistence/keys.hpp"

namespace garage {

namespace {

constexpr int kFirstNitrousPrice = 100;
constexpr int kNitrousPriceStep = 100;
constexpr int kLowestFlag = 1;
constexpr int kHighestFlag = 5;

// The price list kNitrousCostByVehicle is indexed behind this check too, so it must be at least as
// long.
bool isVehicle(int vehicle) { return vehicle >= 0 && vehicle < static_cast<int>(keys::kNitrousByVehicle.size()); }

}  // namespace

PurchaseResult purchase(core::SettingsStore& store, const std::function<std::optional<int>(const core::SettingsStore&)>& price,
                        const std::function<void(core::SettingsStore&)>& grant) {
    core::SettingsStore::Transaction transaction = store.transaction();
    const std::optional<int> cost = price(store);
    // A price of 0 still goes through as a purchase; no price or a negative one stops here, before
    // anything is written.
    if (!cost || *cost < 0) return PurchaseResult::NothingToBuy;
    // The spend checks the total as stored, not any copy of it.
    if (!keys::spendInt(store, keys::TotalCoins, *cost)) return PurchaseResult::TooFewCoins;
    grant(store);
    return transaction.commit() ? PurchaseResult::Bought : PurchaseResult::NotSaved;
}

PurchaseResult buyCatalogEntry(core::SettingsStore& store, int flagIndex, int price) {
    if (flagIndex < kLowestFlag || flagIndex > kHighestFlag) return PurchaseResult::NothingToBuy;
    return purchase(
        store,
        [&](const core::SettingsStore& s) -> std::optional<int> {
            if (keys::getFlag(s, keys::PlayerPurchased, flagIndex)) return std::nullopt;
            return price;
        },
        [&](core::SettingsStore& s) { keys::setInt(s, keys::PlayerPurchased, flagIndex, 1); });
}

int nitrousPrice(const core::SettingsStore& store, int vehicle) {
    if (!isVehicle(vehicle)) return kFirstNitrousPrice;
    // Every purchase keeps the stored price in step with the count, so the
    // count alone gives it; a store edited by hand lands on a sound state.
    return kFirstNitrousPrice + kNitrousPriceStep * keys::getInt(store, keys::kNitrousByVehicle[static_cast<size_t>(vehicle)]);
}

NitrousPurchase buyNitrousCharge(core::SettingsStore& store, int vehicle) {
    NitrousPurchase bought;
    if (!isVehicle(vehicle)) return bought;
    const auto index = static_cast<size_t>(vehicle);
    const keys::IntKey& countKey = keys::kNitrousByVehicle[index];
    const keys::IntKey& priceKey = keys::kNitrousCostByVehicle[index];
    // Shared by the callbacks: the first sets it, the second derives the next price from it.
    int price = 0;
    bought.result = purchase(
        store,
        [&](const core::SettingsStore& s) -> std::optional<int> {
            if (keys::getInt(s, countKey) >= kNitrousChargesForSale) return std::nullopt;
            price = nitrousPrice(s, vehicle);
            return price;
        },
        [&](core::SettingsStore& s) {
            // With two charges bought, price is 300: slot becomes 2, the stored price 400 and the
            // count 3.
            bought.slot = keys::getInt(s, countKey);
            keys::setInt(s, priceKey, price + kNitrousPriceStep);
            keys::setInt(s, countKey, bought.slot + 1);
        });
    // The grant fills slot before the commit, which can still fail, so slot is cleared here.
    if (bought.result != PurchaseResult::Bought) bought.slot = -1;
    return bought;
}

}  // namespace garage
