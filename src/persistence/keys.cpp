/*
 * Ties the key table to the settings store: each helper takes a key object and passes on its name,
 * and for reads and counter changes its bounds too. Plain sets hand over the value alone, so a
 * key's limits come into play when it is read. Family keys first build their name from an index.
 */
#include "persistence/keys.hpp"

#include "core/store/settings_store.hpp"

#include <cassert>

namespace keys {

std::string IntKeyFamily::name(int index) const {
    assert(index >= 0 && "key indices have no sign");
    // PlayerPurchased with index 3 gives "isPlayer3Purchased". The spelling is part of the save
    // format, so a change here would lose sight of flags already stored.
    std::string key(prefix);
    key += std::to_string(index);
    key += suffix;
    return key;
}

std::string purchasedKey(int index) { return PlayerPurchased.name(index); }
std::string bikePurchasedKey(int index) { return BikePurchased.name(index); }
std::string carPurchasedKey(int index) { return CarPurchased.name(index); }

int getInt(const core::SettingsStore& store, const IntKey& key) { return store.getInt(key.name, key.bounds()); }

void setInt(core::SettingsStore& store, const IntKey& key, int value) { store.setInt(key.name, value); }

int addInt(core::SettingsStore& store, const IntKey& key, int delta) {
    return store.addInt(key.name, delta, key.bounds());
}

bool spendInt(core::SettingsStore& store, const IntKey& key, int amount) {
    return store.spendInt(key.name, amount, key.bounds());
}

bool getFlag(const core::SettingsStore& store, const IntKey& key) { return getInt(store, key) == 1; }

float getFloat(const core::SettingsStore& store, const FloatKey& key) {
    return store.getFloat(key.name, key.bounds());
}

void setFloat(core::SettingsStore& store, const FloatKey& key, float value) { store.setFloat(key.name, value); }

void raiseFloat(core::SettingsStore& store, const FloatKey& key, float value) {
    store.raiseFloat(key.name, value, key.bounds());
}

int getInt(const core::SettingsStore& store, const IntKeyFamily& family, int index) {
    // A family has a default but no range, so any stored int is passed back as it is.
    return store.getInt(family.name(index), family.defaultValue);
}

void setInt(core::SettingsStore& store, const IntKeyFamily& family, int index, int value) {
    store.setInt(family.name(index), value);
}

bool getFlag(const core::SettingsStore& store, const IntKeyFamily& family, int index) {
    return getInt(store, family, index) == 1;
}

}  // namespace keys
