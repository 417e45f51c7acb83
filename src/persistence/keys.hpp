#pragma once
// Every key the game keeps in the settings store, with its type and the default
// that every reader passes. This is the save format: a key not listed here is
// never read or written. Read through the helpers below, so no call site
// repeats a default.
//
// Where the game's own writers keep a key within bounds, a stored value below
// them (a store edited by hand) reads as the default and one above them as the
// highest. The selected vehicle and gun have no bounds here: their readers say
// what an unknown index does.
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "core/store/settings_store.hpp"

namespace keys {

struct IntKey {
    std::string_view name;
    int defaultValue = 0;
    int lowest = INT_MIN;
    int highest = INT_MAX;

    core::IntBounds bounds() const { return {defaultValue, lowest, highest}; }
};

// Float keys hold finite values of at least `lowest`; anything else (infinity,
// text) reads as the default.
struct FloatKey {
    std::string_view name;
    float defaultValue = 0;
    float lowest = 0;

    core::FloatBounds bounds() const { return {defaultValue, lowest}; }
};

// Keys made at run time: prefix + decimal index + suffix.
struct IntKeyFamily {
    std::string_view prefix;
    std::string_view suffix;
    int defaultValue = 0;

    std::string name(int index) const;
};

// The Preferences record.
inline constexpr IntKey Level{"level", 1};
inline constexpr IntKey LevelUnlock{"levelUnlock", 1};
inline constexpr IntKey Score{"score", 0};
inline constexpr IntKey RateUs{"rateUs", 1};
inline constexpr IntKey Control{"control", 1};  // 1 tilt, 2 on-screen buttons
inline constexpr IntKey SwordSelected{"swordSelected", 1};
inline constexpr IntKey Sword1Unlock{"sword1Unlock", 0};
inline constexpr IntKey Sword2Unlock{"sword2Unlock", 0};

// Economy and garage.
inline constexpr IntKey TotalCoins{"TotalCoins", 0, 0};  // the wallets' callers never take it below 0
inline constexpr IntKey VehicleIndex{"VehicleIndex", 0};
inline constexpr IntKey GunIndex{"gunindex", 0};
inline constexpr IntKey Nitrous1{"Nitrous1", 0, 0, 4};  // the store sells four a vehicle
inline constexpr IntKey Nitrous2{"Nitrous2", 0, 0, 4};
inline constexpr IntKey Nitrous3{"Nitrous3", 0, 0, 4};
inline constexpr IntKey Nitrous1Cost{"Nitrous1Cost", 100};
inline constexpr IntKey Nitrous2Cost{"Nitrous2Cost", 100};
inline constexpr IntKey Nitrous3Cost{"Nitrous3Cost", 100};
inline constexpr IntKey NitrousCount{"NitrousCount", 0};
inline constexpr IntKey MagnetCount{"MagnetCount", 0};

// Runs and first-time flags.
inline constexpr FloatKey BestDistance{"BestDistance", 0.0f, 0.0f};
inline constexpr IntKey Infocount{"Infocount", 0};
inline constexpr IntKey TiltPlayTimes{"tiltPlayTimes", 0};
inline constexpr IntKey PolicyAgreed{"PolicyAgreed", 0};
inline constexpr IntKey ScreenshotNumber{"number", 0};

// Ownership flags; the first is shared by the vehicle and the gun catalogs (index 1 to 5).
inline constexpr IntKeyFamily PlayerPurchased{"isPlayer", "Purchased", 0};
inline constexpr IntKeyFamily BikePurchased{"isBIKE", "Purchased", 0};
inline constexpr IntKeyFamily CarPurchased{"iscar", "Purchased", 0};

// Bonus nitrous charges and their next price, by vehicle 0 to 2.
inline constexpr std::array<IntKey, 3> kNitrousByVehicle{Nitrous1, Nitrous2, Nitrous3};
inline constexpr std::array<IntKey, 3> kNitrousCostByVehicle{Nitrous1Cost, Nitrous2Cost, Nitrous3Cost};

// Every fixed key, for tools and checks that walk the whole save format.
inline constexpr std::array kIntKeys{
    Level,        LevelUnlock,  Score,        RateUs,       Control,      SwordSelected,
    Sword1Unlock, Sword2Unlock, TotalCoins,   VehicleIndex, GunIndex,     Nitrous1,
    Nitrous2,     Nitrous3,     Nitrous1Cost, Nitrous2Cost, Nitrous3Cost, NitrousCount,
    MagnetCount,  Infocount,    TiltPlayTimes, PolicyAgreed, ScreenshotNumber,
};
inline constexpr std::array kFloatKeys{BestDistance};
inline constexpr std::array kFamilies{PlayerPurchased, BikePurchased, CarPurchased};

std::string purchasedKey(int index);
std::string bikePurchasedKey(int index);
std::string carPurchasedKey(int index);

// The stored value read within the key's bounds.
int getInt(const core::SettingsStore& store, const IntKey& key);
void setInt(core::SettingsStore& store, const IntKey& key, int value);
// Counters add to the value stored in the file, so two games on one save both
// count; the first change starts from the default. Saturates instead of
// wrapping round. Returns the new value.
int addInt(core::SettingsStore& store, const IntKey& key, int delta);
// Takes `amount` off a counter that holds at least that much; false, with
// nothing written, when it holds less.
bool spendInt(core::SettingsStore& store, const IntKey& key, int amount);
// Stored booleans mean yes only when exactly 1.
bool getFlag(const core::SettingsStore& store, const IntKey& key);

float getFloat(const core::SettingsStore& store, const FloatKey& key);
void setFloat(core::SettingsStore& store, const FloatKey& key, float value);
// Keeps the larger of the stored value and `value`.
void raiseFloat(core::SettingsStore& store, const FloatKey& key, float value);

int getInt(const core::SettingsStore& store, const IntKeyFamily& family, int index);
void setInt(core::SettingsStore& store, const IntKeyFamily& family, int index, int value);
bool getFlag(const core::SettingsStore& store, const IntKeyFamily& family, int index);

}  // namespace keys
