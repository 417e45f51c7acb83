#include "persistence/keys.hpp"

#include "core/store/settings_store.hpp"

#include <cassert>
#include <climits>
#include <cmath>

namespace keys {

std::string IntKeyFamily::name(int index) const {
    assert(index >= 0 && "key indices have no sign");
    std::string key(prefix);
    key += std::to_string(index);
    key += suffix;
    return key;
}

std::string purchasedKey(int index) { return PlayerPurchased.name(index); }
std::string bikePurchasedKey(int index) { return BikePurchased.name(index); }
std::string carPurchasedKey(int index) { return CarPurchased.name(index); }

int getInt(const core::SettingsStore& store, const IntKey& key) {
    const int value = store.getInt(key.name, key.defaultValue);
    return value < key.lowest || value > key.highest ? key.defaultValue : value;
}

void setInt(core::SettingsStore& store, const IntKey& key, int value) { store.setInt(key.name, value); }

int addInt(core::SettingsStore& store, const IntKey& key, int delta) {
    const long long sum = static_cast<long long>(getInt(store, key)) + delta;
    const int value = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
    setInt(store, key, value);
    return value;
}

bool getFlag(const core::SettingsStore& store, const IntKey& key) { return getInt(store, key) == 1; }

float getFloat(const core::SettingsStore& store, const FloatKey& key) {
    const float value = store.getFloat(key.name, key.defaultValue);
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    return whole && value >= key.lowest ? value : key.defaultValue;
}

void setFloat(core::SettingsStore& store, const FloatKey& key, float value) { store.setFloat(key.name, value); }

int getInt(const core::SettingsStore& store, const IntKeyFamily& family, int index) {
    return store.getInt(family.name(index), family.defaultValue);
}

void setInt(core::SettingsStore& store, const IntKeyFamily& family, int index, int value) {
    store.setInt(family.name(index), value);
}

bool getFlag(const core::SettingsStore& store, const IntKeyFamily& family, int index) {
    return getInt(store, family, index) == 1;
}

}  // namespace keys
