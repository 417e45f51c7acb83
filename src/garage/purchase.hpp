#pragma once
// Every purchase of the garage goes through here: one store transaction in
// which the price is read, checked against the stored coin total, the goods
// are written and the coins taken. A crash or a kill at any point leaves the
// store as it was before the purchase or as it is after it, never between.
#include <functional>
#include <optional>

namespace core {
class SettingsStore;
}

namespace garage {

enum class PurchaseResult {
    Bought,
    TooFewCoins,   // the stored total is below the price; nothing changed
    NothingToBuy,  // no price: already owned, sold out or not for sale
    NotSaved,      // the file refused the spend (another game spent first); nothing changed
};

// `price` reads the price inside the transaction (nullopt: nothing to buy);
// `grant` writes what is bought.
PurchaseResult purchase(core::SettingsStore& store, const std::function<std::optional<int>(const core::SettingsStore&)>& price,
                        const std::function<void(core::SettingsStore&)>& grant);

// A catalog entry: its ownership flag ("isPlayer<index>Purchased", 1 to 5) and
// the coins. An entry already owned costs nothing again.
PurchaseResult buyCatalogEntry(core::SettingsStore& store, int flagIndex, int price);

// The price of the next bonus nitrous charge of a vehicle (0 to 2): 100 more
// for each charge bought. The stored price follows it with every purchase.
int nitrousPrice(const core::SettingsStore& store, int vehicle);

struct NitrousPurchase {
    PurchaseResult result = PurchaseResult::NothingToBuy;
    int slot = -1;  // the indicator slot the charge fills, when bought
};

// One bonus charge for a vehicle (0 to 2): coins, count and next price together.
NitrousPurchase buyNitrousCharge(core::SettingsStore& store, int vehicle);

inline constexpr int kNitrousChargesForSale = 4;

}  // namespace garage
