/*
 * Pins the saved names, defaults and reading rules of the keys against a table written out by
 * hand, so a change in the registry alone fails a test. Each test gets its own in-memory store
 * from the fixture and works through the keys functions, going to the store itself where a literal
 * name or the absence of a key matters. The fresh-store and erased-store tests share one helper
 * that compares what the registered keys read with the table.
 */
#include "persistence/keys.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

namespace {

// The save format as players' stores hold it; a key renamed or a default
// changed in code would silently lose or alter their progress.
const std::map<std::string, int, std::less<>> kSavedIntDefaults = {
    {"level", 1},        {"levelUnlock", 1},  {"score", 0},        {"rateUs", 1},
    {"control", 1},      {"swordSelected", 1}, {"sword1Unlock", 0}, {"sword2Unlock", 0},
    {"TotalCoins", 0},   {"VehicleIndex", 0}, {"gunindex", 0},     {"Nitrous1", 0},
    {"Nitrous2", 0},     {"Nitrous3", 0},     {"Nitrous1Cost", 100}, {"Nitrous2Cost", 100},
    {"Nitrous3Cost", 100}, {"NitrousCount", 0}, {"MagnetCount", 0}, {"Infocount", 0},
    {"tiltPlayTimes", 0}, {"PolicyAgreed", 0}, {"number", 0},
};

class KeysTest : public ::testing::Test {
protected:
    // Looks names up with at(), so a registered key missing from the table throws and fails the
    // test instead of passing unnoticed. Families are not in the table; their indices 0 to 6 must
    // read 0.
    void expectEveryKeyAtItsDefault() {
        for (const keys::IntKey& key : keys::kIntKeys) {
            SCOPED_TRACE(std::string(key.name));
            EXPECT_EQ(keys::getInt(*store, key), kSavedIntDefaults.at(std::string(key.name)));
        }
        EXPECT_EQ(keys::getFloat(*store, keys::BestDistance), 0.0f);
        for (const keys::IntKeyFamily& family : keys::kFamilies) {
            for (int index = 0; index <= 6; ++index) EXPECT_EQ(keys::getInt(*store, family, index), 0);
        }
    }

    // Declared before the store because members are built in this order and open() takes the log.
    core::Log log;
    std::unique_ptr<core::SettingsStore> store = core::SettingsStore::open(":memory:", log);
};

TEST_F(KeysTest, RegistryIsTheSaveFormat) {
    std::map<std::string, int, std::less<>> registered;
    for (const keys::IntKey& key : keys::kIntKeys) registered.emplace(key.name, key.defaultValue);
    // Comparing whole maps catches a key on one side only as well as a changed default.
    EXPECT_EQ(registered, kSavedIntDefaults);
    // An assertion, so that an empty list stops the test before element 0 is read.
    ASSERT_EQ(keys::kFloatKeys.size(), 1u);
    EXPECT_EQ(keys::kFloatKeys[0].name, "BestDistance");
}

TEST_F(KeysTest, FreshStoreReadsEveryDefaultAndStaysEmpty) {
    expectEveryKeyAtItsDefault();
    // Checked after the reads above: reading a default must not write it.
    for (const keys::IntKey& key : keys::kIntKeys) EXPECT_FALSE(store->hasKey(key.name)) << key.name;
}

TEST_F(KeysTest, ErasedStoreReadsEveryDefaultAgain) {
    // 77 is none of the defaults, so a key that outlived deleteAll would show. Even Nitrous2,
    // which caps at 4, would not read its default 0.
    for (const keys::IntKey& key : keys::kIntKeys) keys::setInt(*store, key, 77);
    keys::setFloat(*store, keys::BestDistance, 1234.0f);
    for (const keys::IntKeyFamily& family : keys::kFamilies) keys::setInt(*store, family, 2, 1);
    store->deleteAll();
    expectEveryKeyAtItsDefault();
}

TEST_F(KeysTest, FamiliesJoinPrefixIndexAndSuffix) {
    EXPECT_EQ(keys::purchasedKey(3), "isPlayer3Purchased");
    EXPECT_EQ(keys::purchasedKey(1), "isPlayer1Purchased");
    EXPECT_EQ(keys::bikePurchasedKey(12), "isBIKE12Purchased");
    EXPECT_EQ(keys::bikePurchasedKey(0), "isBIKE0Purchased");
    EXPECT_EQ(keys::carPurchasedKey(5), "iscar5Purchased");

    // Written through the family and read back by the literal name, which ties the joined name to
    // the one in the store. Index 3 is never written and must stay false.
    keys::setInt(*store, keys::PlayerPurchased, 2, 1);
    EXPECT_EQ(store->getInt("isPlayer2Purchased"), 1);
    EXPECT_TRUE(keys::getFlag(*store, keys::PlayerPurchased, 2));
    EXPECT_FALSE(keys::getFlag(*store, keys::PlayerPurchased, 3));
}

TEST_F(KeysTest, FlagsMeanYesOnlyWhenExactlyOne) {
    // 2 and -1 are the telling cases: a plain test for nonzero would take both as yes.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, yes] : cases) {
        keys::setInt(*store, keys::PolicyAgreed, stored);
        EXPECT_EQ(keys::getFlag(*store, keys::PolicyAgreed), yes) << stored;
    }
}

TEST_F(KeysTest, CountersStartFromTheirDefaultAndSaturate) {
    // Nothing is stored yet, so the sum starts from the default: 100 + 100 = 200, where a start
    // from zero would give 100.
    EXPECT_EQ(keys::addInt(*store, keys::Nitrous1Cost, 100), 200);
    EXPECT_EQ(keys::getInt(*store, keys::Nitrous1Cost), 200);
    // This counter may go below zero, unlike TotalCoins, which reads a negative value as 0.
    EXPECT_EQ(keys::addInt(*store, keys::Infocount, -30), -30);

    // Five below the limit plus 999999 does not fit an int, so the sum must stop at INT_MAX; the
    // same holds downwards for INT_MIN.
    keys::setInt(*store, keys::TotalCoins, INT_MAX - 5);
    EXPECT_EQ(keys::addInt(*store, keys::TotalCoins, 999999), INT_MAX);
    keys::setInt(*store, keys::Infocount, INT_MIN + 5);
    EXPECT_EQ(keys::addInt(*store, keys::Infocount, -999999), INT_MIN);
}

// A store edited by hand can hold what the game never writes: a value that
// cannot be meant reads as the default (and a counter changed from it starts
// there), a count above its cap reads as the cap, any finite distance is kept.
TEST_F(KeysTest, ImplausibleValuesReadAsTheDefaultPlausibleOnesAreKept) {
    struct IntCase {
        keys::IntKey key;
        int stored;
        int read;
    };
    const IntCase ints[] = {
        {keys::TotalCoins, -1, 0},    {keys::TotalCoins, INT_MIN, 0}, {keys::TotalCoins, 0, 0},
        {keys::TotalCoins, INT_MAX, INT_MAX},
        {keys::Nitrous1, 4, 4},       {keys::Nitrous2, 7, 4},         {keys::Nitrous3, -1, 0},
        {keys::Nitrous3, 0, 0},
        // Unknown selections are left to their readers.
        {keys::VehicleIndex, 3, 3},   {keys::GunIndex, -1, -1},
    };
    for (const IntCase& c : ints) {
        keys::setInt(*store, c.key, c.stored);
        EXPECT_EQ(keys::getInt(*store, c.key), c.read) << c.key.name << " = " << c.stored;
    }
    // -500 reads as 0, so the result is 0 + 37 = 37 and not -463.
    keys::setInt(*store, keys::TotalCoins, -500);
    EXPECT_EQ(keys::addInt(*store, keys::TotalCoins, 37), 37);

    const std::pair<float, float> floats[] = {
        {57.0f, 57.0f}, {0.0f, 0.0f}, {16777216.0f, 16777216.0f}, {-3.0f, 0.0f},
        {12.4f, 12.4f}, {99.5f, 99.5f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f}, {-0.5f, 0.0f},
    };
    for (auto [stored, read] : floats) {
        keys::setFloat(*store, keys::BestDistance, stored);
        EXPECT_EQ(keys::getFloat(*store, keys::BestDistance), read) << "BestDistance = " << stored;
    }
}

}  // namespace
