// The save against a power cut at any point of a sitting: whatever the game was
// told had been written is there afterwards, and the file is whole.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "persistence/keys.hpp"
#include "support/power_cut_disk.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>

namespace {

using core::SettingsStore;

constexpr const char* kPath = "/power-cut/settings.db";
constexpr int kSteps = 40;
constexpr int kCoinsPerRun = 5;

// What the game had been told was saved, and what was in flight at the cut.
struct Acknowledged {
    std::map<std::string, int> values;
    int coins = 0;
    int pair = -1;  // both halves of a two-key write, or -1 before the first
};

// A sitting: runs banked, single keys, two keys together, a best distance,
// and a checkpoint now and then; it stops when the power goes.
void playUntilTheLightsGoOut(testing_support::PowerCutDisk& disk, Acknowledged& saved) {
    core::Log quiet;
    auto store = SettingsStore::open(kPath, quiet);
    for (int step = 0; step < kSteps && !disk.poweredOff(); ++step) {
        switch (step % 4) {
            case 0: keys::addInt(*store, keys::TotalCoins, kCoinsPerRun); break;
            case 1: store->setInt("key" + std::to_string(step), step); break;
            case 2: {
                auto both = store->transaction();
                store->setInt("pairA", step);
                store->setInt("pairB", step);
                both.commit();
                break;
            }
            case 3:
                keys::raiseFloat(*store, keys::BestDistance, static_cast<float>(step));
                if (step % 8 == 3) store->save();
                break;
        }
        if (disk.poweredOff() || store->hasUnsavedChanges()) break;
        switch (step % 4) {
            case 0: saved.coins += kCoinsPerRun; break;
            case 1: saved.values["key" + std::to_string(step)] = step; break;
            case 2: saved.pair = step; break;
            case 3: saved.values["best"] = step; break;
        }
    }
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &row, nullptr);
        result = sqlite3_step(row) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(row, 0)) : "no answer";
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return result;
}

TEST(PowerCut, EveryAcknowledgedWriteIsThereAfterACutAtAnyPoint) {
    testing_support::PowerCutDisk disk;
    {
        Acknowledged unused;
        playUntilTheLightsGoOut(disk, unused);
    }
    const uint64_t operations = disk.operations();
    ASSERT_GT(operations, 0u);

    // Every operation of the sitting, then as many again at random, seeded.
    std::vector<uint64_t> points;
    for (uint64_t p = 1; p <= operations; ++p) points.push_back(p);
    std::mt19937_64 random(14);
    for (uint64_t i = 0; i < operations; ++i) points.push_back(std::uniform_int_distribution<uint64_t>(1, operations)(random));

    int lost = 0;
    for (uint64_t point : points) {
        SCOPED_TRACE("cut at operation " + std::to_string(point) + " of " + std::to_string(operations));
        disk.erase();
        disk.cutAt(point);
        Acknowledged saved;
        playUntilTheLightsGoOut(disk, saved);
        disk.restore();

        EXPECT_EQ(integrity(kPath), "ok");
        core::Log log;
        auto capture = std::make_shared<core::CaptureSink>();
        log.addSink(capture);
        auto store = SettingsStore::open(kPath, log);
        EXPECT_EQ(capture->count("damaged"), 0u);
        const int coins = keys::getInt(*store, keys::TotalCoins);
        // The run in flight at the cut may or may not have landed; nothing before it may be missing.
        EXPECT_TRUE(coins == saved.coins || coins == saved.coins + kCoinsPerRun) << coins << " vs " << saved.coins;
        lost += coins < saved.coins;
        for (const auto& [key, value] : saved.values) {
            const int stored = key == "best" ? static_cast<int>(keys::getFloat(*store, keys::BestDistance))
                                             : store->getInt(key, -1);
            EXPECT_GE(stored, value) << key;
            lost += stored < value;
        }
        const int a = store->getInt("pairA", -1);
        EXPECT_EQ(a, store->getInt("pairB", -1)) << "two keys written together land together";
        EXPECT_GE(a, saved.pair);
        lost += a < saved.pair;
    }
    RecordProperty("cut_points", static_cast<int>(points.size()));
    RecordProperty("writes_lost", lost);
    std::printf("power cut: %zu cut points over %llu operations, %d acknowledged writes lost\n", points.size(),
                static_cast<unsigned long long>(operations), lost);
}

}  // namespace
