/*
 * Moves eight settings between plain int fields and the store. Construction loads them, a setter
 * changes one field and saves all eight, and Reset empties the store and loads again. A save also
 * rewrites the seven fields the setter left alone, so take a new record just before changing one.
 */
#include "persistence/preferences.hpp"

#include "core/store/settings_store.hpp"

Preferences Preferences::Instance(core::SettingsStore& store) { return Preferences(store); }

Preferences::Preferences(core::SettingsStore& store) : store_(&store) { Load(); }

void Preferences::Load() {
    _level = keys::getInt(*store_, keys::Level);
    _levelUnlock = keys::getInt(*store_, keys::LevelUnlock);
    _score = keys::getInt(*store_, keys::Score);
    _rateUs = keys::getInt(*store_, keys::RateUs);
    _control = keys::getInt(*store_, keys::Control);
    _SwordSelected = keys::getInt(*store_, keys::SwordSelected);
    _Sword1Unlock = keys::getInt(*store_, keys::Sword1Unlock);
    _Sword2Unlock = keys::getInt(*store_, keys::Sword2Unlock);
}

void Preferences::Save() {
    {
        // The record is written as a whole: all eight keys land together or not at all.
        auto scope = store_->transaction();
        keys::setInt(*store_, keys::Level, _level);
        keys::setInt(*store_, keys::LevelUnlock, _levelUnlock);
        keys::setInt(*store_, keys::Score, _score);
        keys::setInt(*store_, keys::RateUs, _rateUs);
        keys::setInt(*store_, keys::Control, _control);
        keys::setInt(*store_, keys::SwordSelected, _SwordSelected);
        keys::setInt(*store_, keys::Sword1Unlock, _Sword1Unlock);
        keys::setInt(*store_, keys::Sword2Unlock, _Sword2Unlock);
        scope.commit();
    }
    // Runs after the inner block has ended the transaction scope.
    store_->save();
}

void Preferences::Reset() {
    store_->deleteAll();
    store_->save();
    // With the keys gone each field returns to its default, such as 1 for _level and 0 for _score.
    Load();
}

void Preferences::setAndSave(int& field, int value) {
    field = value;
    Save();
}
