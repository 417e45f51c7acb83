#include "core/engine/engine_systems.hpp"
#include "core/store/settings_store.hpp"

#include "core/platform/log.hpp"
#include "core/objects/world.hpp"
#include "core/store/instance_lock.hpp"
#include "core/ui/ui_system.hpp"
#include "persistence/keys.hpp"
#include "support/full_disk.hpp"
#include "support/save_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::SettingsStore;

using testing_support::readFile;
using testing_support::runSql;
using testing_support::writeFile;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreTest : public testing_support::SaveFolderTest {
protected:
    // Main files set aside, without their -wal and -shm companions.
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> found;
        for (const std::string& name : filesIn(folder)) {
            if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                found.push_back(folder + "/" + name);
            }
        }
        return found;
    }
};

TEST_F(SettingsStoreTest, ValuesComeBackExactlyAfterReopening) {
    {
        auto store = open();
        store->setInt("negative", -5);
        store->setInt("max", INT_MAX);
        store->setInt("min", INT_MIN);
        store->setFloat("fraction", 3.25f);
        store->setFloat("whole", 42.0f);  // the numeric column turns this into an integer
        store->setFloat("tiny", 1e-30f);
        store->setInt("rewritten", 1);
        store->setInt("rewritten", 2);
    }
    auto store = open();
    EXPECT_EQ(store->getInt("negative"), -5);
    EXPECT_EQ(store->getInt("max"), INT_MAX);
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_EQ(store->getFloat("fraction"), 3.25f);
    EXPECT_EQ(store->getFloat("whole"), 42.0f);
    // The column holds 42 as an integer, yet the key was written as a float, and it is the
    // recorded type that decides whether getInt may read it.
    EXPECT_EQ(store->getInt("whole", -1), -1);
    EXPECT_EQ(store->getFloat("tiny"), 1e-30f);
    EXPECT_EQ(store->getInt("rewritten"), 2);
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(SettingsStoreTest, KeysAreComparedExactly) {
    auto store = SettingsStore::open(":memory:", log);
    store->setInt("TotalCoins", 10);
    EXPECT_EQ(store->getInt("totalcoins", -1), -1);
    EXPECT_EQ(store->getInt("TotalCoins ", -1), -1);
    EXPECT_EQ(store->getInt("TotalCoins"), 10);
}

TEST_F(SettingsStoreTest, MissingKeyReadsTheDefaultWithoutWritingIt) {
    auto store = SettingsStore::open(":memory:", log);
    EXPECT_EQ(store->getInt("level", 1), 1);
    // Without a default argument the answer is 0; a 1 here would mean the read above had stored
    // its default.
    EXPECT_EQ(store->getInt("level"), 0);
    EXPECT_EQ(store->getFloat("BestDistance", 2.5f), 2.5f);
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_FALSE(store->hasKey("BestDistance"));
}

TEST_F(SettingsStoreTest, ValueOfTheOtherTypeReadsAsTheDefault) {
    auto store = SettingsStore::open(":memory:", log);
    store->setInt("a", 3);
    store->setFloat("b", 4.5f);
    // No conversion either way: 3 does not read as 3.0, nor 4.5 as 4, though both keys exist.
    EXPECT_EQ(store->getFloat("a", -1.0f), -1.0f);
    EXPECT_EQ(store->getInt("b", -1), -1);
    EXPECT_TRUE(store->hasKey("a"));

    store->setFloat("a", 6.0f);  // a later write may change the type
    EXPECT_EQ(store->getFloat("a"), 6.0f);
    EXPECT_EQ(store->getInt("a", -1), -1);
}

TEST_F(SettingsStoreTest, ValuesTheGameCannotHaveWrittenReadAsTheDefault) {
    // Opened and closed at once, only to create the kv table that the raw INSERT needs.
    open();
    runSql(path,
           "INSERT INTO kv VALUES('tooBig', 'int', 10000000000), ('text', 'int', 'abc'), "
           "('fraction', 'int', 2.5), ('huge', 'float', 1e300), ('wholeFloat', 'float', 3), "
           "('negativeFloat', 'float', -0.5)");
    auto store = open();
    // 10000000000 is beyond INT_MAX, 'abc' stays text in a numeric column, 2.5 is no integer and
    // 1e300 is beyond the largest float; each falls back to the default instead of being cut to
    // fit.
    EXPECT_EQ(store->getInt("tooBig", -1), -1);
    EXPECT_EQ(store->getInt("text", -1), -1);
    EXPECT_EQ(store->getInt("fraction", -1), -1);
    EXPECT_EQ(store->getFloat("huge", -1.0f), -1.0f);
    // A whole number under the float type must be accepted, since the column turns the store's own
    // 42.0 into an integer as well.
    EXPECT_EQ(store->getFloat("wholeFloat"), 3.0f);
    EXPECT_EQ(store->getFloat("negativeFloat"), -0.5f);
    // The row is there even though its value cannot be read: hasKey does not judge the value.
    EXPECT_TRUE(store->hasKey("text"));
}

TEST_F(SettingsStoreTest, RefusedWriteIsReportedAndLeavesTheOldValue) {
    {
        auto store = open();
        store->setFloat("BestDistance", 5.0f);
        // SQLite turns NaN into NULL, which a NOT NULL column rejects.
        store->setFloat("BestDistance", std::nanf(""));  // the table cannot hold NaN
        EXPECT_EQ(store->getFloat("BestDistance"), 5.0f);
    }
    // Counted after the store has closed, so a refused write must not be tried and reported again
    // on the way out.
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].find("cannot write BestDistance"), std::string::npos) << capture->lines[0];
    EXPECT_EQ(open()->getFloat("BestDistance"), 5.0f);
}

// The reset wipes the progress, the runs with the best distance among it.
TEST_F(SettingsStoreTest, DeleteAllErasesEveryKeyAndRunForGood) {
    {
        auto store = open();
        store->setInt("TotalCoins", 500);
        store->setFloat("BestDistance", 12.0f);
        store->addRun({.distance = 12});
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("TotalCoins"));
        EXPECT_EQ(store->getFloat("BestDistance"), 0.0f);
        EXPECT_TRUE(store->runs().empty());
        store->setInt("afterwards", 1);
        store->addRun({.distance = 3});
    }
    auto store = open();
    EXPECT_FALSE(store->hasKey("TotalCoins"));
    EXPECT_FALSE(store->hasKey("BestDistance"));
    EXPECT_EQ(store->getInt("afterwards"), 1);
    ASSERT_EQ(store->runs().size(), 1u);
    EXPECT_EQ(store->runs()[0].distance, 3.0f);
}

TEST_F(SettingsStoreTest, CommittedScopeKeepsItsWritesTogether) {
    {
        auto store = open();
        // Declared after the store and so destroyed before it; a scope must not outlive its store.
        auto scope = store->transaction();
        store->setInt("TotalCoins", 100);
        store->setInt("isPlayer2Purchased", 1);
        EXPECT_EQ(store->getInt("TotalCoins"), 100);  // visible inside the scope already
        EXPECT_TRUE(scope.commit());
    }
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCoins"), 100);
    EXPECT_EQ(store->getInt("isPlayer2Purchased"), 1);
}

TEST_F(SettingsStoreTest, ScopeLeftWithoutCommitUndoesItsWrites) {
    {
        auto store = open();
        store->setInt("TotalCoins", 700);
        store->setInt("kept", 1);
        {
            auto scope = store->transaction();
            store->setInt("TotalCoins", 100);
            store->setInt("isPlayer2Purchased", 1);
            // The erase belongs to the scope too, so leaving without commit has to bring back 700
            // and "kept" as well as drop the new key. The open store is checked first, then the
            // file through a new one.
            store->deleteAll();
        }
        EXPECT_EQ(store->getInt("TotalCoins"), 700);
        EXPECT_EQ(store->getInt("kept"), 1);
        EXPECT_FALSE(store->hasKey("isPlayer2Purchased"));
    }
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCoins"), 700);
    EXPECT_FALSE(store->hasKey("isPlayer2Purchased"));
}

TEST_F(SettingsStoreTest, NestedScopesJoinTheOuterOne) {
    struct Case {
        const char* name;
        bool commitInner;
        bool commitOuter;
        // What the outer scope sees once the inner one has ended: 9 if the inner write was kept, 1
        // if it was undone.
        int outerAfterInner;
        int storedOuter;  // -1: absent after reopening
        int storedInner;
    };
    const Case cases[] = {
        {"both commit", true, true, 9, 9, 2},
        {"inner undone, outer commits", false, true, 1, 1, -1},
        {"inner commits, outer undone", true, false, 9, -1, -1},
        {"both undone", false, false, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto store = open();
            // The cases share one file, so leftovers are cleared first. This happens outside the
            // outer scope, or undoing that scope would bring the previous case's keys back.
            store->deleteAll();
            auto outer = store->transaction();
            store->setInt("outer", 1);
            {
                auto inner = store->transaction();
                store->setInt("inner", 2);
                store->setInt("outer", 9);
                if (c.commitInner) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            // An inner commit only hands its writes to the outer scope. In the third case 9 is
            // visible here, but the outer scope is then undone and both keys read -1 after
            // reopening.
            EXPECT_EQ(store->getInt("outer"), c.outerAfterInner);
            if (c.commitOuter) {
                EXPECT_TRUE(outer.commit());
            }
        }
        auto store = open();
        EXPECT_EQ(store->getInt("outer", -1), c.storedOuter);
        EXPECT_EQ(store->getInt("inner", -1), c.storedInner);
    }
}

TEST_F(SettingsStoreTest, SaveInsideAScopeDoesNotCommitIt) {
    auto store = open();
    {
        auto scope = store->transaction();
        store->setInt("pending", 1);
        // Had this committed the scope, "pending" would outlive the block. The save further down,
        // outside any scope, must go through without a word in the log.
        store->save();
    }
    EXPECT_FALSE(store->hasKey("pending"));
    store->setInt("saved", 1);
    store->save();
    EXPECT_TRUE(capture->lines.empty());
}

// Each case leaves at `path` a file that is not a readable store.
struct DamagedCase {
    const char* name;
    // Called with a path in a freshly emptied folder; whatever it leaves there is what the store
    // meets.
    std::function<void(const std::string& path)> make;
};

// The three fail at different depths: no database signature at all, a signature with next to
// nothing behind it, and a sound start with a ruined page further in. The explicit length of 16
// keeps the zero byte that ends SQLite's signature.
const DamagedCase kDamagedCases[] = {
    {"garbage bytes", [](const std::string& path) { writeFile(path, std::string(3000, '\x5a')); }},
    {"torn header", [](const std::string& path) { writeFile(path, std::string("SQLite format 3\0", 16) + "junk"); }},
    {"corrupted page",
     [](const std::string& path) {
         {
             core::Log quiet;
             auto store = SettingsStore::open(path, quiet);
             // One scope puts the 400 writes in a single transaction. The block around it closes
             // the store before its file is overwritten.
             auto scope = store->transaction();
             for (int i = 0; i < 400; ++i) store->setInt("a fairly long key to fill pages " + std::to_string(i), i);
             scope.commit();
         }
         // Opening for both reading and writing keeps the existing contents. Only bytes 4096 to
         // 8191 are replaced, so the header at the start still looks like a database.
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(4096);
         file << std::string(4096, '\xff');
     }},
};

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndAFreshStoreTakesItsPlace) {
    for (const DamagedCase& c : kDamagedCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder and log, so the counts below belong to it alone.
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        c.make(path);
        // Taken before the store sees the file, to prove that the copy set aside is byte for byte
        // the same.
        const std::string damagedBytes = readFile(path);

        {
            auto store = open();
            EXPECT_FALSE(store->hasKey("level"));
            store->setInt("level", 3);
        }
        // One line has to tell the whole story: which file, that it was damaged, and where it
        // went.
        ASSERT_EQ(capture->lines.size(), 1u);
        const std::string& line = capture->lines[0];
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find("damaged"), std::string::npos) << line;

        const std::vector<std::string> aside = damagedFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
        EXPECT_TRUE(readFile(aside[0]) == damagedBytes);

        auto store = open();
        EXPECT_EQ(store->getInt("level"), 3);
        // Still one line: the replacement opens as an ordinary store with nothing to report.
        EXPECT_EQ(capture->lines.size(), 1u);
    }
}

// Each case leaves at `path` a readable database the game must not touch.
const DamagedCase kRefusedCases[] = {
    {"another program's database",
     [](const std::string& path) { runSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"another program's database in write-ahead logging",
     [](const std::string& path) {
         runSql(path, "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INTEGER)");
     }},
    {"a save with an extra column",
     [](const std::string& path) {
         // The version stamp is right, so only a look at the columns can tell that this is not the
         // expected table.
         runSql(path,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
                "value NUMERIC NOT NULL, note TEXT); PRAGMA user_version=1");
     }},
    {"a save with retyped columns",
     [](const std::string& path) { runSql(path, "CREATE TABLE kv(key TEXT, value TEXT); PRAGMA user_version=1"); }},
    {"a save with another program's table beside it",
     [](const std::string& path) {
         // Starts from a genuine save. Leaving WAL mode folds the log into the main file and
         // removes the companions, so the comparison of bytes and folder listing has one settled
         // file to look at.
         core::Log quiet;
         SettingsStore::open(path, quiet)->setInt("level", 4);
         runSql(path, "PRAGMA journal_mode=DELETE; CREATE TABLE scores(name TEXT)");
     }},
    {"a save with a runs table of another shape",
     [](const std::string& path) {
         core::Log quiet;
         SettingsStore::open(path, quiet)->setInt("level", 4);
         runSql(path, "PRAGMA journal_mode=DELETE; DROP TABLE runs; CREATE TABLE runs(id INTEGER PRIMARY KEY, distance REAL)");
     }},
    {"a save of this version without its runs table",
     [](const std::string& path) {
         core::Log quiet;
         SettingsStore::open(path, quiet)->setInt("level", 4);
         runSql(path, "PRAGMA journal_mode=DELETE; DROP TABLE runs");
     }},
};

// Nothing is created beside a database the game refuses, not even the
// library's -wal and -shm; a newer save is played on a throwaway store (the
// player is told), another program's database is refused outright.
TEST_F(SettingsStoreTest, ReadableDatabaseThatIsNotASaveIsRefusedAndLeftAsItWas) {
    struct Refusal {
        DamagedCase make;
        std::string reason;
        bool canUse;
    };
    std::vector<Refusal> cases;
    for (const DamagedCase& c : kRefusedCases) cases.push_back({c, "not a Dead Mile save", false});
    // A newer version may have added tables of its own: still newer, not foreign.
    for (const char* change : {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode=WAL",
                               "PRAGMA journal_mode=DELETE; CREATE TABLE badges(name TEXT)"}) {
        cases.push_back({DamagedCase{change,
                                     [change](const std::string& path) {
                                         core::Log quiet;
                                         auto store = SettingsStore::open(path, quiet);
                                         store->setInt("level", 4);
                                         store->addRun({.distance = 120});
                                         store.reset();
                                         runSql(path, fmt::format("{}; PRAGMA user_version=3", change));
                                     }},
                         "written by a newer version", true});
    }
    for (const auto& [c, reason, usable] : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        c.make(path);
        const std::string bytes = readFile(path);
        const std::vector<std::string> before = filesIn(folder);

        std::string why;
        EXPECT_EQ(SettingsStore::canUse(path, why), usable) << why;
        if (!usable) {
            EXPECT_NE(why.find(reason), std::string::npos) << why;
        }
        {
            auto store = open();
            store->setInt("level", 3);  // a throwaway store takes it
            EXPECT_EQ(store->getInt("level"), 3);
            EXPECT_EQ(store->path(), ":memory:");
            EXPECT_EQ(store->notices().size(), usable ? 1u : 0u);
        }
        ASSERT_EQ(capture->lines.size(), 1u);
        EXPECT_NE(capture->lines[0].find(reason), std::string::npos) << capture->lines[0];
        EXPECT_NE(capture->lines[0].find(path), std::string::npos) << capture->lines[0];
        EXPECT_TRUE(readFile(path) == bytes);
        EXPECT_EQ(filesIn(folder), before);
    }
}

int userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &row, nullptr);
    const int version = sqlite3_step(row) == SQLITE_ROW ? sqlite3_column_int(row, 0) : -1;
    sqlite3_finalize(row);
    sqlite3_close(db);
    return version;
}

// A save restored with the shell's .dump comes back without its version stamp,
// from a save of either version: it gains what it lacks and the stamp.
TEST_F(SettingsStoreTest, SaveWithoutItsVersionStampIsUsedAndStamped) {
    const std::string kv =
        "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
        "value NUMERIC NOT NULL); INSERT INTO kv VALUES('TotalCoins', 'int', 1250), ('BestDistance', 'float', 88);";
    const std::string runs =
        "CREATE TABLE runs(id INTEGER PRIMARY KEY, ended_at INTEGER NOT NULL, era TEXT NOT NULL, scene TEXT NOT NULL, "
        "mode TEXT NOT NULL, ride TEXT NOT NULL, distance REAL NOT NULL, kills INTEGER NOT NULL, "
        "cash_banked INTEGER NOT NULL, ending TEXT NOT NULL); "
        "INSERT INTO runs VALUES(4, 1700000000, 'car', 'highWayGameplay', 'car', 'VintageCutlass', 310.5, 12, 40, "
        "'crash');";
    struct Case {
        const char* name;
        std::string dump;
        size_t runsKept;
    };
    const Case cases[] = {{"a dump of a version 1 save", kv, 0}, {"a dump of a version 2 save", kv + runs, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        runSql(path, c.dump);
        std::string why;
        EXPECT_TRUE(SettingsStore::canUse(path, why)) << why;
        {
            auto store = open();
            EXPECT_EQ(store->getInt("TotalCoins"), 1250);
            EXPECT_EQ(store->getFloat("BestDistance"), 88.0f);
            EXPECT_EQ(store->runs().size(), c.runsKept);
            store->setInt("level", 2);
            store->addRun({.distance = 20});
        }
        EXPECT_TRUE(damagedFiles().empty());
        EXPECT_EQ(capture->count("cannot be used"), 0u);
        EXPECT_EQ(capture->count("had no version stamp; stamped it"), 1u);
        EXPECT_EQ(userVersion(path), 2);
        auto store = open();
        EXPECT_EQ(store->getInt("level"), 2);
        const std::vector<core::RunRow> kept = store->runs();
        ASSERT_EQ(kept.size(), c.runsKept + 1);
        EXPECT_EQ(kept.back().distance, 20.0f);
        if (c.runsKept) {
            EXPECT_EQ(kept.front().id, 4);
            EXPECT_EQ(kept.front().ride, "VintageCutlass");
        }
    }
}

// Two games on one save each bank onto the total they read at start.
TEST_F(SettingsStoreTest, CountersAddToTheStoredValueSoTwoWritersBothCount) {
    open()->setInt("TotalCoins", 1000);
    auto first = open();
    auto second = open();
    EXPECT_EQ(keys::getInt(*first, keys::TotalCoins), 1000);
    EXPECT_EQ(keys::getInt(*second, keys::TotalCoins), 1000);
    // Both stores show 1000. Adding to the stored value gives 1000 + 605 + 640 = 2245; writing
    // back each store's own total would leave 1605 or 1640. Infocount starts absent, counts as 0
    // and ends at 2.
    keys::addInt(*first, keys::TotalCoins, 605);
    keys::addInt(*second, keys::TotalCoins, 640);
    keys::addInt(*first, keys::Infocount, 1);
    keys::addInt(*second, keys::Infocount, 1);
    first.reset();
    second.reset();
    auto store = open();
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 2245);
    EXPECT_EQ(keys::getInt(*store, keys::Infocount), 2);
}

TEST_F(SettingsStoreTest, SpendIsCheckedAgainstTheStoredValue) {
    open()->setInt("TotalCoins", 300);
    auto first = open();
    // Opened before anything is spent, so this store's copy still shows 300 after the first has
    // brought the file down to 100.
    auto second = open();
    EXPECT_TRUE(keys::spendInt(*first, keys::TotalCoins, 200));
    EXPECT_EQ(keys::getInt(*first, keys::TotalCoins), 100);
    EXPECT_FALSE(keys::spendInt(*first, keys::TotalCoins, 150)) << "the copy shows too little";

    // The second game still shows 300; the file holds 100, so its purchase is refused whole.
    {
        auto purchase = second->transaction();
        // True only says that this store's own copy covers 250; the stored value is checked at
        // commit, where 100 falls short.
        EXPECT_TRUE(keys::spendInt(*second, keys::TotalCoins, 250));
        second->setInt("isPlayer2Purchased", 1);
        EXPECT_FALSE(purchase.commit());
    }
    // The refusal also corrects the copy: the stale 300 gives way to the 100 in the file.
    EXPECT_EQ(keys::getInt(*second, keys::TotalCoins), 100);
    EXPECT_FALSE(second->hasKey("isPlayer2Purchased"));
    EXPECT_EQ(capture->count("the stored value is short"), 1u);
    first.reset();
    second.reset();
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), 100);
}

// Another program holds the write lock: nothing waits for it, nothing is dropped.
TEST_F(SettingsStoreTest, WritesTheFileRefusesStayQueuedInOrderUntilItTakesThem) {
    auto store = open();
    keys::setInt(*store, keys::TotalCoins, 1000);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    keys::addInt(*store, keys::TotalCoins, 535);
    store->setInt("level", 2);
    store->setInt("level", 3);
    for (double t : {0.0, 0.3, 0.6}) store->retryPending(t);
    EXPECT_TRUE(store->hasUnsavedChanges());
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1535) << "the game sees its own writes";
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(capture->count("cannot save now (another program holds the save)"), 1u)
        << "said once, not on every retry";
    EXPECT_TRUE(fs::exists(path + ".journal"));

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store->retryPending(0.7);
    EXPECT_TRUE(store->hasUnsavedChanges()) << "the next try comes a quarter second after the last";
    store->retryPending(0.9);
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(path + ".journal"));
    store.reset();
    auto reopened = open();
    EXPECT_EQ(keys::getInt(*reopened, keys::TotalCoins), 1535);
    EXPECT_EQ(reopened->getInt("level"), 3);
}

TEST_F(SettingsStoreTest, PlayerIsToldWhileProgressWaitsAndLaterFramesLandIt) {
    auto store = open();
    core::World world(log, *store);
    core::installEngineSystems(world);
    const core::UnsavedNotice& notice = world.system<core::Ui>().unsavedNotice;
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    keys::addInt(*store, keys::TotalCoins, 535);
    world.stepSeconds(core::UnsavedNotice::kShowAfterSeconds - 0.5);
    EXPECT_FALSE(notice.visible()) << "a short wait goes unmentioned";
    world.stepSeconds(1);
    EXPECT_TRUE(notice.visible());

    EXPECT_NE(notice.text().find("another program holds the save"), std::string::npos) << notice.text();

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    world.stepSeconds(0.5);
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(notice.visible());
    EXPECT_EQ(keys::getInt(*SettingsStore::open(path, log), keys::TotalCoins), 535);
}

// What happened to the save is on the first screen: a damaged save set aside
// (with the kept file's name), a newer one refused, and the unsaved strip at
// once when the save cannot be reached at all.
TEST_F(SettingsStoreTest, PlayerSeesOnTheFirstScreenWhatHappenedToTheSave) {
    writeFile(path, "not a store");
    {
        auto store = open();
        core::World world(log, *store);
        core::installEngineSystems(world);
        world.step();
        const core::SaveNotices& notices = world.system<core::Ui>().saveNotices;
        ASSERT_TRUE(notices.visible());
        ASSERT_EQ(notices.lines().size(), 1u);
        const std::vector<std::string> aside = damagedFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(notices.lines()[0].find(fs::path(aside[0]).filename().string()), std::string::npos)
            << notices.lines()[0];
        EXPECT_FALSE(world.system<core::Ui>().unsavedNotice.visible());
    }
    runSql(path, "PRAGMA user_version=3");
    {
        auto store = open();
        core::World world(log, *store);
        core::installEngineSystems(world);
        world.step();
        const core::SaveNotices& notices = world.system<core::Ui>().saveNotices;
        ASSERT_EQ(notices.lines().size(), 1u);
        EXPECT_NE(notices.lines()[0].find("newer"), std::string::npos) << notices.lines()[0];
    }
    runSql(path, "PRAGMA user_version=2");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        auto store = open();
        core::World world(log, *store);
        core::installEngineSystems(world);
        world.step();
        const core::UnsavedNotice& strip = world.system<core::Ui>().unsavedNotice;
        EXPECT_TRUE(strip.visible()) << "at once, not after a few seconds";
        EXPECT_NE(strip.text().find("another program holds the save"), std::string::npos) << strip.text();
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST_F(SettingsStoreTest, QueuedWritesLandWhenTheStoreCloses) {
    auto store = open();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    keys::addInt(*store, keys::TotalCoins, 535);
    // The lock goes without any retry being made, which leaves closing the store as the only
    // chance for the write to land.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.reset();
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), 535);
}

// A second game plays no run, so it earns nothing that could vanish; it says
// why, with the first game's process id, and shows it to the player.
TEST_F(SettingsStoreTest, SecondGameOnASaveRefusesToPlayAndSaysWhoHoldsIt) {
    open()->setInt("TotalCoins", 40);
    core::SessionStore first = core::openSessionStore(path, log);
    ASSERT_TRUE(first.lock);
    EXPECT_FALSE(first.anotherGameRuns);
    EXPECT_TRUE(capture->lines.empty());
    EXPECT_EQ(readFile(path + ".lock"), std::to_string(getpid()));

    core::SessionStore second = core::openSessionStore(path, log);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.anotherGameRuns);
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].find("is in use (another Dead Mile (process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << capture->lines[0];
    EXPECT_NE(capture->lines[0].find("plays no run"), std::string::npos);
    EXPECT_EQ(second.store->notices(), std::vector<std::string>{core::SessionStore::kAlreadyRunning});
    EXPECT_FALSE(second.store->hasKey("TotalCoins"));
    second = {};

    first.store->setInt("level", 5);
    first = {};
    core::SessionStore third = core::openSessionStore(path, log);
    EXPECT_TRUE(third.lock) << "the lock goes with the game that held it";
    EXPECT_EQ(third.store->getInt("TotalCoins"), 40);
    EXPECT_EQ(third.store->getInt("level"), 5);
}

// Games starting together: one plays, and every other one names it, never "?"
// or the id of a game that has ended.
TEST_F(SettingsStoreTest, GamesStartingTogetherAllNameTheOneThatHoldsTheSave) {
    writeFile(path + ".lock", "999999999");  // left by a game long gone
    constexpr int kGames = 6;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        int start[2];
        int release[2];
        int answers[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(release), 0);
        ASSERT_EQ(pipe(answers), 0);
        std::vector<pid_t> games;
        for (int i = 0; i < kGames; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(start[1]);
                close(release[1]);
                close(answers[0]);
                char go = 0;
                // Every game waits for the same moment: the parent closing the start pipe.
                if (read(start[0], &go, 1) != 0) _exit(1);
                std::string why;
                auto lock = core::InstanceLock::acquire(path, why);
                const std::string answer = (lock ? "held " + std::to_string(getpid()) : why) + "\n";
                if (write(answers[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) _exit(1);
                // Holds on until the parent has every answer.
                if (read(release[0], &go, 1) != 0) _exit(1);
                _exit(0);
            }
            games.push_back(child);
        }
        close(start[0]);
        close(release[0]);
        close(answers[1]);
        close(start[1]);
        std::string text;
        char buffer[256];
        while (std::count(text.begin(), text.end(), '\n') < kGames) {
            const ssize_t got = read(answers[0], buffer, sizeof buffer);
            ASSERT_GT(got, 0);
            text.append(buffer, static_cast<size_t>(got));
        }
        close(release[1]);
        close(answers[0]);
        for (pid_t game : games) waitpid(game, nullptr, 0);

        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        const auto holder = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("held "); });
        ASSERT_NE(holder, lines.end()) << text;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("held "); }), 1)
            << text;
        const std::string named = "another Dead Mile (process " + holder->substr(5) + ") is playing on it";
        for (const std::string& line : lines) {
            if (&line == &*holder) continue;
            EXPECT_EQ(line, named);
        }
    }
}

TEST_F(SettingsStoreTest, DamagedFileKeepsItsCompanionsAndEarlierDamageIsNotOverwritten) {
    writeFile(path, "not a store, first time");
    // The companions have to move along with their main file; left behind, they would sit beside
    // the fresh store under the names SQLite expects.
    writeFile(path + "-wal", "log bytes");
    writeFile(path + "-shm", "index bytes");
    open();
    // Same path, damaged again: this file needs a name of its own, or the first copy would be
    // lost.
    writeFile(path, "not a store, second time");
    open();

    const std::vector<std::string> mains = damagedFiles();
    ASSERT_EQ(mains.size(), 2u);
    std::vector<std::string> contents{readFile(mains[0]), readFile(mains[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"not a store, first time", "not a store, second time"}));
    // The names do not say which file came first, so it is found by content: after sorting,
    // contents[0] is the "first time" text.
    const std::string& first = readFile(mains[0]) == contents[0] ? mains[0] : mains[1];
    EXPECT_EQ(readFile(first + "-wal"), "log bytes");
    // SQLite rebuilds its shared-memory index while reading; it holds no data.
    EXPECT_TRUE(fs::exists(first + "-shm"));
}

// A save another program holds (or a full disk) at start: the game plays on
// what the file holds, keeps every change, says why, and lands them all once
// the file takes them. A held file is not mistaken for a damaged one.
TEST_F(SettingsStoreTest, SaveThatCannotBeReachedAtStartIsPlayedOnAndCaughtUpWith) {
    struct Holder {
        const char* name;
        const char* setup;  // run on the holder's connection before the store opens
        const char* cause;
    };
    const Holder holders[] = {
        {"exclusive locking on a logged save", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE",
         "another program holds the save"},
        {"exclusive transaction on a rollback save", "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE",
         "another program holds the save"},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        keys::setInt(*open(), keys::TotalCoins, 575);
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, h.setup, nullptr, nullptr, nullptr), SQLITE_OK);

        auto store = open();
        EXPECT_EQ(store->path(), path);
        EXPECT_FALSE(store->reachesFile());
        EXPECT_EQ(store->trouble(), h.cause);
        EXPECT_EQ(capture->count(h.cause), 1u);
        EXPECT_EQ(capture->count("damaged"), 0u);
        EXPECT_TRUE(damagedFiles().empty());
        EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 575) << "what the file holds is shown";
        keys::addInt(*store, keys::TotalCoins, 535);
        store->setInt("level", 2);
        EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1110);
        store->retryPending(1);
        EXPECT_TRUE(store->hasUnsavedChanges());

        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        store->retryPending(2);
        EXPECT_TRUE(store->reachesFile());
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_TRUE(store->trouble().empty());
        EXPECT_FALSE(fs::exists(path + ".journal"));
        store.reset();
        auto reopened = open();
        EXPECT_EQ(keys::getInt(*reopened, keys::TotalCoins), 1110);
        EXPECT_EQ(reopened->getInt("level"), 2);
    }
}

TEST_F(SettingsStoreTest, FullDiskKeepsTheChangesAndSaysSo) {
    keys::setInt(*open(), keys::TotalCoins, 575);
    testing_support::FullDisk disk;
    auto store = open();
    disk.full = true;
    keys::addInt(*store, keys::TotalCoins, 535);
    EXPECT_EQ(store->trouble(), "the disk is full");
    EXPECT_EQ(capture->count("cannot save now (the disk is full)"), 1u);
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1110);
    store->retryPending(1);
    EXPECT_TRUE(store->hasUnsavedChanges());
    disk.full = false;
    store->retryPending(2);
    EXPECT_FALSE(store->hasUnsavedChanges());
    store.reset();
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), 1110);
}

// The game is killed while the save is held: every change it was told had
// been made is in the save after the next start, once and only once.
TEST_F(SettingsStoreTest, ChangesWaitingWhenTheGameIsKilledLandAtTheNextStart) {
    keys::setInt(*open(), keys::TotalCoins, 575);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        core::Log quiet;
        auto store = SettingsStore::open(path, quiet);
        for (int i = 1;; ++i) {
            keys::addInt(*store, keys::TotalCoins, 5);
            store->setInt("write" + std::to_string(i), i);
            store->retryPending(i);
            if (write(channel[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(channel[1]);
    int last = 0;
    int value = 0;
    while (read(channel[0], &value, sizeof value) == sizeof value) {
        last = value;
        if (last == 40) kill(child, SIGKILL);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(last, 40);
    EXPECT_TRUE(fs::exists(path + ".journal"));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Landing the journal and removing it are two steps: a copy put back
    // stands for a kill between them.
    const std::string journal = readFile(path + ".journal");
    int coins = 0;
    {
        auto store = open();
        // The write in flight at the kill may have been kept too; none before it is missing.
        coins = keys::getInt(*store, keys::TotalCoins);
        EXPECT_TRUE(coins == 575 + 5 * last || coins == 575 + 5 * (last + 1)) << coins;
        for (int i = 1; i <= last; ++i) ASSERT_EQ(store->getInt("write" + std::to_string(i)), i);
        EXPECT_FALSE(store->hasKey("store.journal")) << "the save's note of the journal stays out of sight";
    }
    EXPECT_FALSE(fs::exists(path + ".journal"));
    writeFile(path + ".journal", journal);
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), coins);
    EXPECT_FALSE(fs::exists(path + ".journal"));
}

// A store that closes while the save is still held keeps the changes for the next start.
TEST_F(SettingsStoreTest, ChangesTheSaveStillRefusesAtExitAreKeptForTheNextStart) {
    keys::setInt(*open(), keys::TotalCoins, 575);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto store = open();
        keys::addInt(*store, keys::TotalCoins, 535);
    }
    EXPECT_EQ(capture->count("kept 1 change(s) in " + path + ".journal for the next start"), 1u);
    EXPECT_EQ(capture->count("lost"), 0u);
    {
        // Still held at the next start: the journal's changes are shown and kept.
        auto store = open();
        EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1110);
        keys::addInt(*store, keys::TotalCoins, 10);
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), 1120);
    EXPECT_FALSE(fs::exists(path + ".journal"));
}

TEST_F(SettingsStoreTest, UnusablePathGivesAWorkingThrowawayStore) {
    // One path is a folder, the other lies in a folder that does not exist. Neither may leave
    // anything behind, so the missing folder must not be created either.
    for (const std::string& bad : {folder, folder + "/missing/settings.db"}) {
        SCOPED_TRACE(bad);
        capture->lines.clear();
        auto store = SettingsStore::open(bad, log);
        ASSERT_EQ(capture->lines.size(), 1u);
        EXPECT_NE(capture->lines[0].find("cannot be used"), std::string::npos) << capture->lines[0];
        store->setInt("level", 2);
        EXPECT_EQ(store->getInt("level"), 2);
    }
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST_F(SettingsStoreTest, CanUseTellsWhyAPathWillNotDo) {
    // An empty file counts as usable, since SQLite takes one for a new database.
    writeFile(folder + "/existing.db", "");
    struct Case {
        std::string path;
        bool usable;
    };
    const Case cases[] = {
        {":memory:", true},
        {folder + "/new.db", true},
        {folder + "/existing.db", true},
        {"", false},
        {folder, false},
        {folder + "/missing/settings.db", false},
        {"/dev/null", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(SettingsStore::canUse(c.path, why), c.usable) << c.path;
        // The reason is filled in exactly when the path is refused, so callers may show it as it
        // is.
        EXPECT_EQ(why.empty(), c.usable) << c.path << ": " << why;
    }
    // Root is not held back by permission bits, so the check would fail there for no fault of the
    // store.
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        std::string why;
        EXPECT_FALSE(SettingsStore::canUse(folder + "/new.db", why));
        EXPECT_NE(why.find("not writable"), std::string::npos) << why;
        // Write permission has to come back, or TearDown could not empty the folder.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// A killed process loses nothing it was told had been written.
TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesAKill) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    // The parent opens no store until the child is gone, because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        core::Log quiet;
        auto store = SettingsStore::open(path, quiet);
        for (int i = 0;; ++i) {
            store->setInt("write" + std::to_string(i), i);
            store->setFloat("distance", static_cast<float>(i));
            // The index goes out only after both writes have returned, so each number the parent
            // receives stands for writes the store had accepted. _exit ends the child without
            // returning into the test body it shares with the parent.
            if (write(channel[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent has to close its own write end; with it open, read would wait forever after the
    // child dies instead of reporting the end.
    close(channel[1]);
    std::vector<int> acknowledged;
    int value = 0;
    while (read(channel[0], &value, sizeof value) == sizeof value) {
        acknowledged.push_back(value);
        // The count equals 300 just once, so one signal is sent. Reading goes on to the end of the
        // pipe, since numbers sent before the kill took effect count as acknowledged too.
        if (acknowledged.size() == 300) kill(child, SIGKILL);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure the child died from the signal in mid-write and did not stop by itself.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(acknowledged.size(), 300u);

    auto store = open();
    for (int i : acknowledged) ASSERT_EQ(store->getInt("write" + std::to_string(i), -1), i);
    // At least, not exactly: the child may have stored a further distance and been killed before
    // it could report it.
    EXPECT_GE(store->getFloat("distance"), static_cast<float>(acknowledged.back()));
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(SettingsStoreTest, DefaultPathIsInTheUsersPreferenceFolder) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer; the pointer is kept only to tell an unset
    // variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const std::string defaultPath = SettingsStore::defaultPath();
    // Put back before anything is checked, so a failure cannot leave later tests with the changed
    // variable.
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(defaultPath, folder + "/DeadMile/dead-mile/settings.db");
    std::string why;
    // canUse refuses a path whose folder is missing, so the folders below the temporary one must
    // have been created by now.
    EXPECT_TRUE(SettingsStore::canUse(defaultPath, why)) << why;
}

}  // namespace
