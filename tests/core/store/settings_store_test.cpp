#include "core/engine/engine_systems.hpp"
#include "core/store/settings_store.hpp"

#include "core/platform/log.hpp"
#include "core/objects/world.hpp"
#include "core/store/instance_lock.hpp"
#include "core/ui/ui_system.hpp"
#include "persistence/keys.hpp"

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes with the raw library, as an outside tool (or an older build) would.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dm-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/settings.db";
        log.addSink(capture);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<SettingsStore> open() { return SettingsStore::open(path, log); }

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

    std::string folder;
    std::string path;
    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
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
    EXPECT_EQ(store->getInt("level"), 0);
    EXPECT_EQ(store->getFloat("BestDistance", 2.5f), 2.5f);
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_FALSE(store->hasKey("BestDistance"));
}

TEST_F(SettingsStoreTest, ValueOfTheOtherTypeReadsAsTheDefault) {
    auto store = SettingsStore::open(":memory:", log);
    store->setInt("a", 3);
    store->setFloat("b", 4.5f);
    EXPECT_EQ(store->getFloat("a", -1.0f), -1.0f);
    EXPECT_EQ(store->getInt("b", -1), -1);
    EXPECT_TRUE(store->hasKey("a"));

    store->setFloat("a", 6.0f);  // a later write may change the type
    EXPECT_EQ(store->getFloat("a"), 6.0f);
    EXPECT_EQ(store->getInt("a", -1), -1);
}

TEST_F(SettingsStoreTest, ValuesTheGameCannotHaveWrittenReadAsTheDefault) {
    open();
    runSql(path,
           "INSERT INTO kv VALUES('tooBig', 'int', 10000000000), ('text', 'int', 'abc'), "
           "('fraction', 'int', 2.5), ('huge', 'float', 1e300), ('wholeFloat', 'float', 3), "
           "('negativeFloat', 'float', -0.5)");
    auto store = open();
    EXPECT_EQ(store->getInt("tooBig", -1), -1);
    EXPECT_EQ(store->getInt("text", -1), -1);
    EXPECT_EQ(store->getInt("fraction", -1), -1);
    EXPECT_EQ(store->getFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(store->getFloat("wholeFloat"), 3.0f);
    EXPECT_EQ(store->getFloat("negativeFloat"), -0.5f);
    EXPECT_TRUE(store->hasKey("text"));
}

TEST_F(SettingsStoreTest, RefusedWriteIsReportedAndLeavesTheOldValue) {
    {
        auto store = open();
        store->setFloat("BestDistance", 5.0f);
        store->setFloat("BestDistance", std::nanf(""));  // the table cannot hold NaN
        EXPECT_EQ(store->getFloat("BestDistance"), 5.0f);
    }
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].find("cannot write BestDistance"), std::string::npos) << capture->lines[0];
    EXPECT_EQ(open()->getFloat("BestDistance"), 5.0f);
}

TEST_F(SettingsStoreTest, DeleteAllErasesEveryKeyForGood) {
    {
        auto store = open();
        store->setInt("TotalCoins", 500);
        store->setFloat("BestDistance", 12.0f);
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("TotalCoins"));
        EXPECT_EQ(store->getFloat("BestDistance"), 0.0f);
        store->setInt("afterwards", 1);
    }
    auto store = open();
    EXPECT_FALSE(store->hasKey("TotalCoins"));
    EXPECT_FALSE(store->hasKey("BestDistance"));
    EXPECT_EQ(store->getInt("afterwards"), 1);
}

TEST_F(SettingsStoreTest, CommittedScopeKeepsItsWritesTogether) {
    {
        auto store = open();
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
    std::function<void(const std::string& path)> make;
};

const DamagedCase kDamagedCases[] = {
    {"garbage bytes", [](const std::string& path) { writeFile(path, std::string(3000, '\x5a')); }},
    {"torn header", [](const std::string& path) { writeFile(path, std::string("SQLite format 3\0", 16) + "junk"); }},
    {"corrupted page",
     [](const std::string& path) {
         {
             core::Log quiet;
             auto store = SettingsStore::open(path, quiet);
             auto scope = store->transaction();
             for (int i = 0; i < 400; ++i) store->setInt("a fairly long key to fill pages " + std::to_string(i), i);
             scope.commit();
         }
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(4096);
         file << std::string(4096, '\xff');
     }},
};

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndAFreshStoreTakesItsPlace) {
    for (const DamagedCase& c : kDamagedCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        c.make(path);
        const std::string damagedBytes = readFile(path);

        {
            auto store = open();
            EXPECT_FALSE(store->hasKey("level"));
            store->setInt("level", 3);
        }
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
        EXPECT_EQ(capture->lines.size(), 1u);
    }
}

// Each case leaves at `path` a readable database the game must not touch.
const DamagedCase kRefusedCases[] = {
    {"another program's database",
     [](const std::string& path) { runSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"a save with an extra column",
     [](const std::string& path) {
         runSql(path,
                "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
                "value NUMERIC NOT NULL, note TEXT); PRAGMA user_version=1");
     }},
    {"a save with retyped columns",
     [](const std::string& path) { runSql(path, "CREATE TABLE kv(key TEXT, value TEXT); PRAGMA user_version=1"); }},
    {"a save with another program's table beside it",
     [](const std::string& path) {
         core::Log quiet;
         SettingsStore::open(path, quiet)->setInt("level", 4);
         runSql(path, "PRAGMA journal_mode=DELETE; CREATE TABLE scores(name TEXT)");
     }},
};

TEST_F(SettingsStoreTest, ReadableDatabaseThatIsNotASaveIsRefusedAndLeftAsItWas) {
    std::vector<std::pair<DamagedCase, std::string>> cases;
    for (const DamagedCase& c : kRefusedCases) cases.emplace_back(c, "not a Dead Mile save");
    cases.emplace_back(DamagedCase{"newer schema version",
                                   [](const std::string& path) {
                                       core::Log quiet;
                                       SettingsStore::open(path, quiet)->setInt("level", 4);
                                       runSql(path, "PRAGMA journal_mode=DELETE; PRAGMA user_version=2");
                                   }},
                       "written by a newer version");
    for (const auto& [c, reason] : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directory(folder);
        capture->lines.clear();
        c.make(path);
        const std::string bytes = readFile(path);
        const std::vector<std::string> before = filesIn(folder);

        std::string why;
        EXPECT_FALSE(SettingsStore::canUse(path, why));
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        {
            auto store = open();
            store->setInt("level", 3);  // a throwaway store takes it
            EXPECT_EQ(store->getInt("level"), 3);
        }
        ASSERT_EQ(capture->lines.size(), 1u);
        EXPECT_NE(capture->lines[0].find(reason), std::string::npos) << capture->lines[0];
        EXPECT_NE(capture->lines[0].find(path), std::string::npos) << capture->lines[0];
        EXPECT_TRUE(readFile(path) == bytes);
        EXPECT_EQ(filesIn(folder), before);
    }
}

// A save restored with the shell's .dump comes back without its version stamp.
TEST_F(SettingsStoreTest, SaveWithoutItsVersionStampIsUsedAndStamped) {
    runSql(path,
           "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
           "value NUMERIC NOT NULL); INSERT INTO kv VALUES('TotalCoins', 'int', 1250), ('BestDistance', 'float', 88)");
    std::string why;
    EXPECT_TRUE(SettingsStore::canUse(path, why)) << why;
    {
        auto store = open();
        EXPECT_EQ(store->getInt("TotalCoins"), 1250);
        EXPECT_EQ(store->getFloat("BestDistance"), 88.0f);
        store->setInt("level", 2);
    }
    EXPECT_TRUE(damagedFiles().empty());
    EXPECT_EQ(capture->count("cannot be used"), 0u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &row, nullptr);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(row, 0), 1);
    sqlite3_finalize(row);
    sqlite3_close(db);
    EXPECT_EQ(open()->getInt("level"), 2);
}

// Two games on one save each bank onto the total they read at start.
TEST_F(SettingsStoreTest, CountersAddToTheStoredValueSoTwoWritersBothCount) {
    open()->setInt("TotalCoins", 1000);
    auto first = open();
    auto second = open();
    EXPECT_EQ(keys::getInt(*first, keys::TotalCoins), 1000);
    EXPECT_EQ(keys::getInt(*second, keys::TotalCoins), 1000);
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
    auto second = open();
    EXPECT_TRUE(keys::spendInt(*first, keys::TotalCoins, 200));
    EXPECT_EQ(keys::getInt(*first, keys::TotalCoins), 100);
    EXPECT_FALSE(keys::spendInt(*first, keys::TotalCoins, 150)) << "the copy shows too little";

    // The second game still shows 300; the file holds 100, so its purchase is refused whole.
    {
        auto purchase = second->transaction();
        EXPECT_TRUE(keys::spendInt(*second, keys::TotalCoins, 250));
        second->setInt("isPlayer2Purchased", 1);
        EXPECT_FALSE(purchase.commit());
    }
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
    store->retryPending();
    EXPECT_TRUE(store->hasUnsavedChanges());
    EXPECT_EQ(keys::getInt(*store, keys::TotalCoins), 1535) << "the game sees its own writes";
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(capture->count("cannot save now"), 1u) << "said once, not on every retry";

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store->retryPending();
    EXPECT_FALSE(store->hasUnsavedChanges());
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

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    world.step();
    world.step();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_FALSE(notice.visible());
    EXPECT_EQ(keys::getInt(*SettingsStore::open(path, log), keys::TotalCoins), 535);
}

TEST_F(SettingsStoreTest, QueuedWritesLandWhenTheStoreCloses) {
    auto store = open();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    keys::addInt(*store, keys::TotalCoins, 535);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.reset();
    EXPECT_EQ(keys::getInt(*open(), keys::TotalCoins), 535);
}

TEST_F(SettingsStoreTest, SecondGameOnASaveSaysSoAndKeepsNothing) {
    open()->setInt("TotalCoins", 40);
    core::SessionStore first = core::openSessionStore(path, log);
    ASSERT_TRUE(first.lock);
    EXPECT_TRUE(capture->lines.empty());

    core::SessionStore second = core::openSessionStore(path, log);
    EXPECT_FALSE(second.lock);
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].find("is in use (another Dead Mile (process " + std::to_string(getpid())),
              std::string::npos)
        << capture->lines[0];
    EXPECT_NE(capture->lines[0].find("throwaway"), std::string::npos);
    EXPECT_FALSE(second.store->hasKey("TotalCoins"));
    second.store->setInt("TotalCoins", 9999);
    second = {};

    first.store->setInt("level", 5);
    first = {};
    core::SessionStore third = core::openSessionStore(path, log);
    EXPECT_TRUE(third.lock) << "the lock goes with the game that held it";
    EXPECT_EQ(third.store->getInt("TotalCoins"), 40);
    EXPECT_EQ(third.store->getInt("level"), 5);
}

TEST_F(SettingsStoreTest, DamagedFileKeepsItsCompanionsAndEarlierDamageIsNotOverwritten) {
    writeFile(path, "not a store, first time");
    writeFile(path + "-wal", "log bytes");
    writeFile(path + "-shm", "index bytes");
    open();
    writeFile(path, "not a store, second time");
    open();

    const std::vector<std::string> mains = damagedFiles();
    ASSERT_EQ(mains.size(), 2u);
    std::vector<std::string> contents{readFile(mains[0]), readFile(mains[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"not a store, first time", "not a store, second time"}));
    const std::string& first = readFile(mains[0]) == contents[0] ? mains[0] : mains[1];
    EXPECT_EQ(readFile(first + "-wal"), "log bytes");
    // SQLite rebuilds its shared-memory index while reading; it holds no data.
    EXPECT_TRUE(fs::exists(first + "-shm"));
}

TEST_F(SettingsStoreTest, LockedStoreIsNotMistakenForADamagedOne) {
    open()->setInt("TotalCoins", 250);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto store = open();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_EQ(capture->count("cannot be used"), 1u);
    EXPECT_EQ(capture->count("damaged"), 0u);
    EXPECT_TRUE(damagedFiles().empty());
    store->setInt("TotalCoins", 1);  // lands in memory only
    store.reset();
    EXPECT_EQ(open()->getInt("TotalCoins"), 250);
}

TEST_F(SettingsStoreTest, UnusablePathGivesAWorkingThrowawayStore) {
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
        EXPECT_EQ(why.empty(), c.usable) << c.path << ": " << why;
    }
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        std::string why;
        EXPECT_FALSE(SettingsStore::canUse(folder + "/new.db", why));
        EXPECT_NE(why.find("not writable"), std::string::npos) << why;
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// A killed process loses nothing it was told had been written.
TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesAKill) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        core::Log quiet;
        auto store = SettingsStore::open(path, quiet);
        for (int i = 0;; ++i) {
            store->setInt("write" + std::to_string(i), i);
            store->setFloat("distance", static_cast<float>(i));
            if (write(channel[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(channel[1]);
    std::vector<int> acknowledged;
    int value = 0;
    while (read(channel[0], &value, sizeof value) == sizeof value) {
        acknowledged.push_back(value);
        if (acknowledged.size() == 300) kill(child, SIGKILL);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(acknowledged.size(), 300u);

    auto store = open();
    for (int i : acknowledged) ASSERT_EQ(store->getInt("write" + std::to_string(i), -1), i);
    EXPECT_GE(store->getFloat("distance"), static_cast<float>(acknowledged.back()));
    EXPECT_TRUE(capture->lines.empty());
}

TEST_F(SettingsStoreTest, DefaultPathIsInTheUsersPreferenceFolder) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const std::string defaultPath = SettingsStore::defaultPath();
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(defaultPath, folder + "/DeadMile/dead-mile/settings.db");
    std::string why;
    EXPECT_TRUE(SettingsStore::canUse(defaultPath, why)) << why;
}

}  // namespace
