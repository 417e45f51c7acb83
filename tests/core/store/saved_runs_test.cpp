// The runs table: a save of the version before it gains the table on its first
// open, whatever happens meanwhile; a finished run's row is a write like any
// other (scopes, queue, journal); the oldest rows go past the cap.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "core/store/store_journal.hpp"
#include "persistence/keys.hpp"
#include "support/power_cut_disk.hpp"
#include "support/save_files.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::RunRow;
using core::SettingsStore;
using testing_support::readFile;
using testing_support::runSql;

// Written by the build before the runs table; see tests/fixtures/README.md.
const std::string kVersionOneSave = std::string(DM_FIXTURE_DIR) + "/save-version-1.db";

// One kv row exactly as the file holds it: the key, the type, the storage
// class and the stored bits.
struct RawValue {
    std::string key;
    std::string type;
    int storage = 0;
    std::string bits;
    bool operator==(const RawValue&) const = default;
};

void PrintTo(const RawValue& v, std::ostream* out) { *out << v.key << " " << v.type << " (" << v.storage << ")"; }

struct RawSave {
    std::string integrity;
    int version = -1;
    std::vector<std::string> tables;
    std::vector<RawValue> values;
};

RawSave readRaw(const std::string& path) {
    RawSave save;
    sqlite3* db = nullptr;
    // Read-write, no create: a committed change may still be in the -wal beside it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        save.integrity = "cannot open";
        return save;
    }
    const auto each = [&](const char* sql, const auto& take) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &row, nullptr);
        while (row && sqlite3_step(row) == SQLITE_ROW) take(row);
        sqlite3_finalize(row);
    };
    const auto text = [](sqlite3_stmt* row, int column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* row) { save.integrity = text(row, 0); });
    each("PRAGMA user_version", [&](sqlite3_stmt* row) { save.version = sqlite3_column_int(row, 0); });
    each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
         [&](sqlite3_stmt* row) { save.tables.push_back(text(row, 0)); });
    each("SELECT key, type, value FROM kv ORDER BY key", [&](sqlite3_stmt* row) {
        RawValue value{text(row, 0), text(row, 1), sqlite3_column_type(row, 2), {}};
        if (value.storage == SQLITE_INTEGER || value.storage == SQLITE_FLOAT) {
            char bits[8];
            if (value.storage == SQLITE_INTEGER) {
                const sqlite3_int64 number = sqlite3_column_int64(row, 2);
                std::memcpy(bits, &number, sizeof bits);
            } else {
                const double number = sqlite3_column_double(row, 2);
                std::memcpy(bits, &number, sizeof bits);
            }
            value.bits.assign(bits, sizeof bits);
        } else {
            value.bits = text(row, 2);
        }
        save.values.push_back(std::move(value));
    });
    sqlite3_close(db);
    return save;
}

const std::vector<std::string> kVersionOneTables{"kv"};
const std::vector<std::string> kVersionTwoTables{"kv", "runs"};

RunRow carRun(float distance) {
    return {.endedAt = 1767300000, .era = "car", .scene = "highWayGameplay", .mode = "car", .ride = "VintageCutlass",
            .distance = distance, .kills = 12, .cashBanked = 150, .ending = "crash"};
}

// `count` runs of distances 1, 2, … written straight into the file, ids from 1.
void seedRuns(const std::string& path, int count) {
    runSql(path, fmt::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {}) "
                             "INSERT INTO runs SELECT i, i, 'car', 'highWayGameplay', 'car', 'MaxRig', i, 0, 0, "
                             "'crash' FROM n",
                             count));
}

using SavedRunsTest = testing_support::SaveFolderTest;

TEST_F(SavedRunsTest, VersionOneSaveGainsTheRunsTableWithEveryValueUnchanged) {
    fs::copy_file(kVersionOneSave, path);
    const RawSave before = readRaw(path);
    ASSERT_EQ(before.version, 1);
    ASSERT_EQ(before.tables, kVersionOneTables);
    ASSERT_GE(before.values.size(), 10u);

    {
        auto store = open();
        EXPECT_EQ(store->path(), path);
        EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 12345);
        EXPECT_EQ(keys::getFloat(*store, keys::BestDistance), 812.625f);
        EXPECT_TRUE(store->runs().empty());
    }
    const RawSave after = readRaw(path);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.version, 2);
    EXPECT_EQ(after.tables, kVersionTwoTables);
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(capture->count("added the runs table"), 1u);
    EXPECT_EQ(capture->lines.size(), 1u);

    open()->addRun(carRun(310.5f));
    const std::vector<RunRow> kept = open()->runs();
    ASSERT_EQ(kept.size(), 1u);
    RunRow expected = carRun(310.5f);
    expected.id = 1;
    EXPECT_EQ(kept[0], expected);
    EXPECT_EQ(readRaw(path).values, before.values);
    EXPECT_EQ(capture->count("added the runs table"), 1u) << "brought up to date once";
}

// The power goes at every operation of the first open: the file is whole and
// is either the version-1 save as it was or the migrated one, never half of it.
TEST(SavedRunsMigration, PowerCutDuringTheFirstOpenLeavesTheOldSaveOrTheMigratedOne) {
    const char* path = "/power-cut/settings.db";
    const std::string fixture = readFile(kVersionOneSave);
    ASSERT_FALSE(fixture.empty());
    testing_support::PowerCutDisk disk;
    disk.put(path, fixture);
    const RawSave before = readRaw(path);
    ASSERT_EQ(before.version, 1);
    disk.restore();
    {
        core::Log quiet;
        SettingsStore::open(path, quiet);
    }
    const uint64_t operations = disk.operations();
    ASSERT_EQ(readRaw(path).version, 2);
    ASSERT_GT(operations, 0u);

    int old = 0;
    int migrated = 0;
    for (uint64_t point = 1; point <= operations; ++point) {
        SCOPED_TRACE("cut at operation " + std::to_string(point) + " of " + std::to_string(operations));
        disk.erase();
        disk.put(path, fixture);
        disk.cutAt(point);
        {
            core::Log quiet;
            SettingsStore::open(path, quiet);
        }
        disk.restore();
        const RawSave after = readRaw(path);
        EXPECT_EQ(after.integrity, "ok");
        EXPECT_EQ(after.values, before.values);
        const bool isOld = after.version == 1 && after.tables == kVersionOneTables;
        const bool isMigrated = after.version == 2 && after.tables == kVersionTwoTables;
        EXPECT_TRUE(isOld || isMigrated) << "version " << after.version << ", " << after.tables.size() << " tables";
        old += isOld;
        migrated += isMigrated;

        core::Log log;
        auto capture = std::make_shared<core::CaptureSink>();
        log.addSink(capture);
        auto store = SettingsStore::open(path, log);
        EXPECT_EQ(store->path(), path);
        EXPECT_EQ(capture->count("damaged"), 0u);
        EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 12345);
    }
    EXPECT_GT(old, 0) << "some cuts come before the migration lands";
    EXPECT_GT(migrated, 0) << "some come after";
}

// The row lands with the scope's other writes: a purchase refused by the file
// (another game spent the coins first) takes the row with it.
TEST_F(SavedRunsTest, RowLandsWithItsScopeOrNotAtAll) {
    open()->setInt("TotalCoins", 300);
    auto first = open();
    auto second = open();
    EXPECT_TRUE(keys::spendInt(*first, keys::TotalCoins, 200));
    {
        auto bank = second->transaction();
        EXPECT_TRUE(keys::spendInt(*second, keys::TotalCoins, 250));
        second->addRun(carRun(40));
        EXPECT_EQ(second->runs().size(), 1u) << "seen inside its scope";
        EXPECT_FALSE(bank.commit());
    }
    EXPECT_TRUE(second->runs().empty());
    {
        auto abandoned = second->transaction();
        second->addRun(carRun(50));
    }
    EXPECT_TRUE(second->runs().empty());
    {
        auto bank = second->transaction();
        keys::addInt(*second, keys::TotalCoins, 7);
        second->addRun(carRun(60));
        EXPECT_TRUE(bank.commit());
    }
    first.reset();
    second.reset();
    auto store = open();
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 107);
    ASSERT_EQ(store->runs().size(), 1u);
    EXPECT_EQ(store->runs()[0].distance, 60.0f);
}

TEST_F(SavedRunsTest, TheOldestRowsGoPastTheCap) {
    open();
    seedRuns(path, SettingsStore::kMaxRuns);
    auto store = open();
    store->addRun(carRun(0.5f));
    store->addRun(carRun(0.25f));
    std::vector<RunRow> kept = store->runs();
    ASSERT_EQ(kept.size(), static_cast<size_t>(SettingsStore::kMaxRuns));
    EXPECT_EQ(kept.front().id, 3);
    EXPECT_EQ(kept.back().id, SettingsStore::kMaxRuns + 2);
    EXPECT_EQ(kept.back().distance, 0.25f);
    // Rows 3 to 10000 and the 0.5 m one went further.
    const SettingsStore::RunStanding standing = store->standing(0.25f);
    EXPECT_EQ(standing.place, SettingsStore::kMaxRuns);
    EXPECT_EQ(standing.of, SettingsStore::kMaxRuns);

    // Rows waiting for a held file count against the cap too.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->addRun(carRun(0.125f));
    EXPECT_TRUE(store->hasUnsavedChanges());
    kept = store->runs();
    ASSERT_EQ(kept.size(), static_cast<size_t>(SettingsStore::kMaxRuns));
    EXPECT_EQ(kept.front().id, 4);
    EXPECT_EQ(kept.back().id, 0) << "not landed yet";
    EXPECT_EQ(store->standing(0.125f).place, SettingsStore::kMaxRuns);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.reset();
    kept = open()->runs();
    ASSERT_EQ(kept.size(), static_cast<size_t>(SettingsStore::kMaxRuns));
    EXPECT_EQ(kept.front().id, 4);
    EXPECT_EQ(kept.back().distance, 0.125f);
}

// A sitting ends while another program holds the save: the run waits in the
// journal beside it, texts and all, and lands with its bank at the next start.
TEST_F(SavedRunsTest, JournalCarriesARunAcrossASittingWhoseSaveWasHeld) {
    open()->setInt("TotalCoins", 100);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    RunRow odd = carRun(812.625f);
    odd.scene = "high way 100%\nnight";
    odd.mode = "";
    odd.ride = "vintage cutlass ::   Speed 80km/h";
    odd.ending = "=crash %41";
    {
        auto store = open();
        auto bank = store->transaction();
        keys::addInt(*store, keys::TotalCoins, 645);
        store->addRun(odd);
        EXPECT_TRUE(bank.commit());
        EXPECT_TRUE(store->hasUnsavedChanges());
        ASSERT_EQ(store->runs().size(), 1u);
        EXPECT_EQ(store->runs()[0], odd);
        EXPECT_EQ(store->standing(odd.distance).of, 1);
    }
    ASSERT_TRUE(fs::exists(path + ".journal"));
    EXPECT_EQ(open()->runs().size(), 1u) << "a later sitting shows the journal's run at once";
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    auto store = open();
    EXPECT_FALSE(fs::exists(path + ".journal"));
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 745);
    const std::vector<RunRow> kept = store->runs();
    ASSERT_EQ(kept.size(), 1u);
    odd.id = kept[0].id;
    EXPECT_NE(odd.id, 0);
    EXPECT_EQ(kept[0], odd);
}

TEST_F(SavedRunsTest, StandingCountsTheRunsThatWentFurther) {
    open();
    runSql(path,
           "INSERT INTO runs(ended_at, era, scene, mode, ride, distance, kills, cash_banked, ending) VALUES"
           "(1, 'car', 's', 'car', 'r', 900, 0, 0, 'crash'), (2, 'bike', 's', 'bike', 'r', 500, 0, 0, 'crash'),"
           "(3, 'car', 's', 'car', 'r', 500, 0, 0, 'crash'), (4, 'car', 's', 'car', 'r', 100, 0, 0, 'crash')");
    struct Case {
        float distance;
        int place;
    };
    const Case cases[] = {{1000, 1}, {900, 1}, {899.5f, 2}, {500, 2}, {100, 4}, {0, 5}};
    auto store = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const SettingsStore::RunStanding standing = store->standing(c.distance);
        EXPECT_EQ(standing.place, c.place);
        EXPECT_EQ(standing.of, 4);
    }
    store->deleteAll();
    EXPECT_EQ(store->standing(10).of, 0);
}

TEST_F(SavedRunsTest, RunWhoseDistanceIsNotANumberIsRefusedAndTheRestLands) {
    auto store = open();
    {
        auto bank = store->transaction();
        keys::addInt(*store, keys::TotalCoins, 5);
        store->addRun(carRun(std::nanf("")));
        EXPECT_TRUE(bank.commit());
    }
    EXPECT_EQ(capture->count("cannot keep a run"), 1u);
    store.reset();
    store = open();
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 5);
    EXPECT_TRUE(store->runs().empty());
}

// A run's line in the journal: what is written reads back the same, and a
// line cut or edited into something else makes the journal unreadable.
TEST(SavedRunsJournal, RunLinesReadBackExactlyAndDamagedOnesAreNotRuns) {
    RunRow odd = carRun(0.1f);
    odd.scene = "";
    odd.ride = "a %20 ride\r\nwith = signs";
    core::Batch batch;
    batch.changes.push_back({core::ChangeOp::AddRun, {}, {}, 0, {}, {}, odd});
    core::JournalContents contents;
    std::string why;
    ASSERT_TRUE(core::parseJournal(core::journalHeader(5) + core::journalBatch(batch), contents, why)) << why;
    ASSERT_EQ(contents.batches.size(), 1u);
    ASSERT_EQ(contents.batches[0].changes.size(), 1u);
    EXPECT_EQ(contents.batches[0].changes[0].op, core::ChangeOp::AddRun);
    EXPECT_EQ(contents.batches[0].changes[0].run, odd);

    const char* damaged[] = {
        "run 1 2 3 4 =car =s =car =r",             // a text short
        "run 1 2 3 4 =car =s =car =r =crash =x",   // one too many
        "run 1 2 3 4 =car =s =car =r crash",       // a text without its mark
        "run 1 nan 3 4 =car =s =car =r =crash",    // not a distance
        "run 1 2 3.5 4 =car =s =car =r =crash",    // kills are whole
        "run 1 2 3 4 =car =s%2 =car =r =crash",    // an escape cut short
        "run 1 2 3 4 =car =s%zz =car =r =crash",   // not an escape
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(core::parseJournal(core::journalHeader(5) + "batch\n" + line + "\nend\n", contents, why));
    }
}

}  // namespace
