/*
 * Checks a record that loads several saved values together and writes them back together. Instance
 * fills a record from the store, the underscored fields change only that record, and Save or a
 * setter puts it into the store. Reset reaches further than the record and erases the whole store.
 */
#include "persistence/preferences.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <gtest/gtest.h>

namespace {

// What each key of the record holds when nothing was stored; the setter test uses it to check the
// values a setter was not asked to change.
const std::pair<const char*, int> kRecordDefaults[] = {
    {"level", 1},         {"levelUnlock", 1},  {"score", 0},        {"rateUs", 1},
    {"control", 1},       {"swordSelected", 1}, {"sword1Unlock", 0}, {"sword2Unlock", 0},
};

class PreferencesTest : public ::testing::Test {
protected:
    core::Log log;
    std::unique_ptr<core::SettingsStore> store = core::SettingsStore::open(":memory:", log);
};

TEST_F(PreferencesTest, EmptyStoreGivesTheDefaults) {
    const Preferences record = Preferences::Instance(*store);
    EXPECT_EQ(record.Level(), 1);
    EXPECT_EQ(record.LevelUnlock(), 1);
    EXPECT_EQ(record.Score(), 0);
    EXPECT_EQ(record.RateUs(), 1);
    EXPECT_EQ(record.Control(), 1);
    EXPECT_EQ(record.SwordSelected(), 1);
    EXPECT_EQ(record.Sword1Unlock(), 0);
    EXPECT_EQ(record.Sword2Unlock(), 0);
    // Loading a record must not write the defaults it falls back on.
    EXPECT_FALSE(store->hasKey("level"));
}

TEST_F(PreferencesTest, ChangeIsSeenByTheNextInstanceOnlyAfterSave) {
    Preferences record = Preferences::Instance(*store);
    record._level = 7;
    // Starts from the default 1, which gives the 2 expected after Save.
    record._rateUs += 1;
    EXPECT_EQ(Preferences::Instance(*store).Level(), 1);
    EXPECT_EQ(Preferences::Instance(*store).RateUs(), 1);

    record.Save();
    EXPECT_EQ(Preferences::Instance(*store).Level(), 7);
    EXPECT_EQ(Preferences::Instance(*store).RateUs(), 2);
}

TEST_F(PreferencesTest, EverySetterSavesTheWholeRecordUnderItsOwnKey) {
    using Setter = void (Preferences::*)(int);
    // Getters and setters share their names; the Setter type picks the overload that takes an int.
    const std::pair<Setter, const char*> setters[] = {
        {&Preferences::Level, "level"},
        {&Preferences::LevelUnlock, "levelUnlock"},
        {&Preferences::Score, "score"},
        {&Preferences::RateUs, "rateUs"},
        {&Preferences::Control, "control"},
        {&Preferences::SwordSelected, "swordSelected"},
        {&Preferences::Sword1Unlock, "sword1Unlock"},
        {&Preferences::Sword2Unlock, "sword2Unlock"},
    };
    for (auto [setter, setKey] : setters) {
        SCOPED_TRACE(setKey);
        // Emptied for each setter, so a key found below was written in this round and not by an
        // earlier setter.
        store->deleteAll();
        Preferences record = Preferences::Instance(*store);
        (record.*setter)(42);
        for (auto [key, def] : kRecordDefaults) {
            ASSERT_TRUE(store->hasKey(key)) << key;
            // After Score(42), for example, score must read 42 and level still 1. The string_view
            // makes this compare the text of the names, not their addresses.
            EXPECT_EQ(store->getInt(key, -1), std::string_view(key) == setKey ? 42 : def) << key;
        }
    }
}

TEST_F(PreferencesTest, SaveCarriesLoadedValuesAlong) {
    store->setInt("score", 9);
    store->setInt("sword2Unlock", 1);
    // Instance has loaded the 9 and the 1 before the setter saves; a record begun from the
    // defaults would write 0 over both.
    Preferences::Instance(*store).LevelUnlock(3);
    EXPECT_EQ(store->getInt("score"), 9);
    EXPECT_EQ(store->getInt("sword2Unlock"), 1);
    EXPECT_EQ(store->getInt("levelUnlock"), 3);
}

TEST_F(PreferencesTest, ControlWrittenDirectlyIsKeptBySaves) {
    store->setInt("control", 2);
    EXPECT_EQ(Preferences::Instance(*store).Control(), 2);
    // Each call loads a record afresh, so the 2 written directly is already in it when it is
    // saved.
    Preferences::Instance(*store).Save();
    Preferences::Instance(*store).Level(4);
    EXPECT_EQ(store->getInt("control"), 2);
    EXPECT_EQ(Preferences::Instance(*store).Control(), 2);
}

TEST_F(PreferencesTest, ResetErasesTheWholeStoreAndReloadsDefaults) {
    store->setInt("TotalCoins", 5000);
    store->setInt("isPlayer3Purchased", 1);
    store->setFloat("BestDistance", 800.0f);
    Preferences record = Preferences::Instance(*store);
    record.Level(5);
    // Changed in memory only; Reset must drop this too, so Control reads 1 again.
    record._control = 2;

    record.Reset();
    EXPECT_EQ(record.Level(), 1);
    EXPECT_EQ(record.Control(), 1);
    // The first three keys lie outside the record, and level was stored by Level(5). Its absence
    // also shows that Reset reloads the defaults without saving them.
    for (const char* key : {"TotalCoins", "isPlayer3Purchased", "BestDistance", "level"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
    }
    EXPECT_EQ(Preferences::Instance(*store).LevelUnlock(), 1);
}

}  // namespace
