#pragma once
// The SQLite file under a settings store: connecting, telling a save of this
// game from damage and from other databases, and naming why it cannot be used.
#include "core/store/store_changes.hpp"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace core {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* db, std::string_view sql);
std::string_view columnText(sqlite3_stmt* row, int column);
// A row edited outside the game may hold anything; what the game cannot have
// written reads as unreadable.
StoredValue decode(std::string_view type, sqlite3_stmt* row, int column);

// Null with `why` when the library cannot even start on `path`.
Db connect(const std::string& path, int flags, int waitMs, std::string& why);
// Reads the main file as it stands, taking no lock and creating no -wal or
// -shm beside it: for looking at a file that may not be ours or may be held.
Db connectUntouched(const std::string& path, std::string& why);

// Damaged: not a readable database, may be set aside. Foreign and Newer: a
// readable database that is not ours to change. Older: a save of an earlier
// version, brought up to date when opened. Unusable: cannot be reached right
// now (locked, full disk, I/O trouble).
enum class Verdict { Ready, Unstamped, Older, Empty, Damaged, Foreign, Newer, Unusable };

struct Inspection {
    Verdict verdict = Verdict::Unusable;
    std::string reason;
    int code = SQLITE_OK;  // the library's error, when it gave one
};

Inspection inspect(sqlite3* db);
// Write-ahead logging with full syncs; the tables and stamp an empty, unstamped or older file lacks.
bool configure(sqlite3* db, bool inMemory, Verdict verdict, std::string& why);
// Renames the file and its companions to "<path>.damaged-<unix time>"; `aside` gets the name.
bool setAside(const std::string& path, std::string& aside, std::string& why);
inline constexpr std::string_view kSelectAll = "SELECT key, type, value FROM kv";
// Every value `selectAll` (kSelectAll) yields, without the journal's notes; false on a read error.
bool readValues(sqlite3_stmt* selectAll, Mirror& into);

// What a player can act on: "the disk is full", "another program holds the
// save", else the library's own words.
std::string causeOf(sqlite3* db, int rc);
// Errors that say a write can never land, as opposed to "not now".
bool refusesForGood(int rc);

}  // namespace core
