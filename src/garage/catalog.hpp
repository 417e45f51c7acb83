#pragma once
// The two three-entry catalogs of the garage and the texts the selectors show.
// Entries 3 to 5 are placeholders: reachable only when a scene holds more
// display models, and never stored as the selection, since the run knows
// vehicles and guns 0 to 2 only.
#include <array>
#include <string_view>

namespace garage {

struct CatalogEntry {
    std::string_view name;
    std::string_view priceText;
    int price = 0;  // 0: free and always owned
    bool storesSelection = true;
};

using Catalog = std::array<CatalogEntry, 6>;

// Entry n is owned through "isPlayer<n>Purchased", shared by both catalogs.
// The last placeholder charges 6000 while its text reads 7000; it always has.
inline constexpr Catalog kVehicleCatalog{{
    {"vintage cutlass ::   Speed 80km/h", "FREE ", 0, true},
    {"Miltry car  ::   Speed 90km/h", "1000 ", 1000, true},
    {"Max Rig  ::   Speed 110km/h", "3000 ", 3000, true},
    {"Name : DDD", "4000 ", 4000, false},
    {"Name : EEE", "5000 ", 5000, false},
    {"Name : FFF", "7000 ", 6000, false},
}};

inline constexpr Catalog kGunCatalog{{
    {"Shot Gun", "FREE ", 0, true},
    {"Refill Gun", "1000 ", 1000, true},
    {"Sniper Gun", "3000 ", 3000, true},
    {"Name : DDD", "4000 ", 4000, false},
    {"Name : EEE", "5000 ", 5000, false},
    {"Name : FFF", "7000 ", 6000, false},
}};

inline constexpr std::string_view kHeadingText = "Select Player ";
inline constexpr std::string_view kUnlockedText = "UnLocked ";

// Null past the catalog (a scene with more display models than entries).
constexpr const CatalogEntry* entryAt(const Catalog& catalog, int index) {
    return index >= 0 && index < static_cast<int>(catalog.size()) ? &catalog[static_cast<size_t>(index)] : nullptr;
}

}  // namespace garage
