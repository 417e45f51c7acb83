#pragma once
// The level-based flow's settings, loaded from the store as a whole and written
// back as a whole. A record is a snapshot: it does not see later writes by
// others, so users take a fresh one from Instance() each time.
#include "persistence/keys.hpp"

namespace core {
class SettingsStore;
}

class Preferences {
public:
    // A fresh record loaded from the store on every call; none is kept, so
    // nothing can write back an old copy over a value another screen stored.
    static Preferences Instance(core::SettingsStore& store);

    explicit Preferences(core::SettingsStore& store);

    int _level = keys::Level.defaultValue;
    int _levelUnlock = keys::LevelUnlock.defaultValue;
    int _score = keys::Score.defaultValue;
    int _rateUs = keys::RateUs.defaultValue;
    int _SwordSelected = keys::SwordSelected.defaultValue;
    int _Sword1Unlock = keys::Sword1Unlock.defaultValue;
    int _Sword2Unlock = keys::Sword2Unlock.defaultValue;
    int _control = keys::Control.defaultValue;

    // Each setter assigns and then saves the whole record.
    int Level() const { return _level; }
    void Level(int value) { setAndSave(_level, value); }
    int LevelUnlock() const { return _levelUnlock; }
    void LevelUnlock(int value) { setAndSave(_levelUnlock, value); }
    int Score() const { return _score; }
    void Score(int value) { setAndSave(_score, value); }
    int RateUs() const { return _rateUs; }
    void RateUs(int value) { setAndSave(_rateUs, value); }
    int SwordSelected() const { return _SwordSelected; }
    void SwordSelected(int value) { setAndSave(_SwordSelected, value); }
    int Sword1Unlock() const { return _Sword1Unlock; }
    void Sword1Unlock(int value) { setAndSave(_Sword1Unlock, value); }
    int Sword2Unlock() const { return _Sword2Unlock; }
    void Sword2Unlock(int value) { setAndSave(_Sword2Unlock, value); }
    int Control() const { return _control; }
    void Control(int value) { setAndSave(_control, value); }

    void Load();
    void Save();
    // Erases the whole store, not only this record's keys, then reloads.
    void Reset();

private:
    void setAndSave(int& field, int value);

    core::SettingsStore* store_;
};
