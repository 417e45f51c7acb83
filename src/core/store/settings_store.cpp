/*
 * Keeps typed settings in a one-table SQLite file and answers reads from memory. Reads use
 * `mirror`: the file's values as last read, with queued and still open changes applied on top. A
 * write updates the mirror, then joins the innermost scope or the queue; land() replays the queue
 * against the file in one transaction, working out sums from the stored rows, and rebuilds the
 * mirror. A busy or failing file leaves the queue for the next write, retryPending() or the
 * destructor. Opening inspects the file first to decide whether to use it, rename it or refuse it.
 */
#include "core/store/settings_store.hpp"

#include "core/platform/log.hpp"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace core {

namespace {

constexpr std::string_view kMemoryPath = ":memory:";
// inspect() compares this text letter for letter with what SQLite kept from the CREATE TABLE, so
// changing even a space makes existing saves count as Foreign.
constexpr std::string_view kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NUMERIC NOT NULL)";
// inspect() returns Ready for a lower positive version with the same table, so raising this number
// does not by itself upgrade a file.
constexpr int kSchemaVersion = 1;
// Opening happens before the first frame: long enough to ride out an
// inspection with the sqlite3 shell.
constexpr int kOpenWaitMs = 1000;
// A write during play gives up this soon and stays queued for a later frame.
constexpr int kFrameWaitMs = 2;
// Closing is the last chance for the queue; a player quitting can wait this long.
constexpr int kCloseWaitMs = 3000;

struct DbCloser {
    // sqlite3_close_v2 accepts a connection that still has statements and finishes closing when
    // the last one is finalized.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Unreadable marks a row that exists but holds something decode() does not accept; bounded reads
// answer with the default for it.
enum class Kind { Int, Float, Unreadable };

// Just the field that matches `kind` carries meaning.
struct StoredValue {
    Kind kind = Kind::Unreadable;
    int intValue = 0;
    float floatValue = 0;
};

// is_transparent together with equal_to<> lets find() take a string_view without building a
// std::string for each read.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Mirror = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

// Add, Spend and Raise keep the intent, not the result, so they can be replayed on a value that
// changed in the file meanwhile. With a queued +5 and a stored 10 that another connection made 20,
// landing writes 25.
enum class Op { Set, Add, Spend, Raise, EraseAll };

struct Change {
    Op op = Op::Set;
    std::string key;
    StoredValue value;  // Set: the value; Raise: the candidate float
    int amount = 0;     // Add: the delta; Spend: what is taken off
    // The bounds travel with the change, so that landing it later reads a missing or out-of-range
    // row just as the first call did.
    IntBounds ints;
    FloatBounds floats;
};

// The writes of one top-level call or one committed scope; they land together.
struct Batch {
    std::vector<Change> changes;
    // Lets Transaction::commit() find out whether its own batch was among the refused ones.
    uint64_t id = 0;
};

// A null pointer means the key is missing. Too low gives the default, too high is capped: with
// lowest 0, highest 100 and default 10, -5 reads as 10 and 250 as 100.
int readInt(const StoredValue* stored, const IntBounds& bounds) {
    if (!stored || stored->kind != Kind::Int || stored->intValue < bounds.lowest) return bounds.defaultValue;
    return std::min(stored->intValue, bounds.highest);
}

float readFloat(const StoredValue* stored, const FloatBounds& bounds) {
    if (!stored || stored->kind != Kind::Float) return bounds.defaultValue;
    const float value = stored->floatValue;
    // Infinity and NaN read as the default too. There is no upper limit to cap at.
    return std::isfinite(value) && value >= bounds.lowest ? value : bounds.defaultValue;
}

int saturatingAdd(int value, int delta) {
    // Summed in long long so the addition itself cannot overflow; INT_MAX plus 1 stays INT_MAX.
    const long long sum = static_cast<long long>(value) + delta;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// What a change makes of the current value; false for a spend the value cannot cover.
bool changedValue(const Change& change, const StoredValue* current, StoredValue& result) {
    switch (change.op) {
        case Op::Set: result = change.value; return true;
        // Starts from the bounded read: a missing key with default 10 and a delta of 5 stores 15.
        // The sum is not capped at `highest`; later bounded reads do that.
        case Op::Add: result = {Kind::Int, saturatingAdd(readInt(current, change.ints), change.amount), 0}; return true;
        case Op::Spend: {
            const int held = readInt(current, change.ints);
            if (held < change.amount) return false;
            result = {Kind::Int, held - change.amount, 0};
            return true;
        }
        // Taking the larger value makes a replay harmless: raising a stored 12.5 to 9 leaves 12.5.
        case Op::Raise:
            result = {Kind::Float, 0, std::max(readFloat(current, change.floats), change.value.floatValue)};
            return true;
        // Leaves `result` alone; applyToMirror() and landChange() handle an erase before they get
        // here.
        case Op::EraseAll: return true;
    }
    return false;
}

void applyToMirror(Mirror& mirror, const Change& change) {
    if (change.op == Op::EraseAll) {
        mirror.clear();
        return;
    }
    auto it = mirror.find(change.key);
    StoredValue result;
    // A spend was checked against the mirror when it was made.
    Change unchecked = change;
    // As an Add of the negative amount the spend cannot be refused, so rebuildMirror() gets a
    // value even if the stored number has dropped since. The check against the file itself happens
    // in landChange().
    if (change.op == Op::Spend) {
        unchecked.op = Op::Add;
        unchecked.amount = -change.amount;
    }
    changedValue(unchecked, it == mirror.end() ? nullptr : &it->second, result);
    if (it != mirror.end()) it->second = result;
    else mirror.emplace(change.key, result);
}

// A row edited outside the game may hold anything; what the game cannot have
// written reads as the default.
StoredValue decode(std::string_view type, sqlite3_stmt* row, int column) {
    // Asked before the value is read, because SQLite leaves the type undefined once a column has
    // been converted.
    const int storage = sqlite3_column_type(row, column);
    if (type == "int" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        if (value < INT_MIN || value > INT_MAX) return {};
        return {Kind::Int, static_cast<int>(value), 0};
    }
    // A NUMERIC column stores 3.0 as the integer 3, so a float row may come back with integer
    // storage.
    if (type == "float" && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)) {
        const double value = sqlite3_column_double(row, column);
        // A finite double too large for a float is rejected before the narrowing cast. Infinity
        // passes, since setFloat() can store it.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return {};
        return {Kind::Float, 0, static_cast<float>(value)};
    }
    return {};
}

// The view points into SQLite's memory and ends with the next step or reset of the row, so callers
// must copy or use it before that. The text is fetched before its length, as SQLite requires; NULL
// becomes an empty view.
std::string_view columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

// Returns null when the SQL does not compile, and the reason stays on the connection for the
// caller to fetch. The persistent flag tells SQLite the statement will be kept and reused.
Statement prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                       &statement, nullptr);
    return Statement(statement);
}

// Runs a statement that yields at most one value; `text` gets it ("" for no row).
int queryText(sqlite3* db, std::string_view sql, std::string& text) {
    Statement statement = prepare(db, sql);
    if (!statement) return sqlite3_errcode(db);
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        // Copied into the string here, because the view dies with the statement at the end of this
        // function.
        text = columnText(statement.get(), 0);
        return SQLITE_OK;
    }
    text.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, std::string_view sql, int& number) {
    std::string text;
    const int rc = queryText(db, sql, text);
    // An empty text gives 0, so a missing row and a failed query both leave 0; the return code
    // tells them apart.
    number = std::atoi(text.c_str());
    return rc;
}

Db connect(const std::string& path, int flags, std::string& why) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Wrapped before the code is checked, since SQLite usually hands out a handle even when
    // opening fails, and that handle must be closed.
    Db db(raw);
    if (rc != SQLITE_OK) {
        // The handle is null when SQLite had no memory for it; then the message has to come from
        // the code alone.
        why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), kOpenWaitMs);
    return db;
}

// Damaged: not a readable database, may be set aside. Foreign and Newer: a
// readable database that is not ours to change. Unusable: cannot be reached
// right now (locked, no permission, I/O trouble).
enum class Verdict { Ready, Unstamped, Empty, Damaged, Foreign, Newer, Unusable };

struct Inspection {
    Verdict verdict = Verdict::Unusable;
    std::string reason;
};

Inspection failure(sqlite3* db, int rc) {
    // The low byte is the primary code: the extended SQLITE_CORRUPT_VTAB, 267, becomes 11, which
    // is SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    return {damaged ? Verdict::Damaged : Verdict::Unusable, sqlite3_errmsg(db)};
}

Inspection inspect(sqlite3* db) {
    std::string check;
    // SQLite reads the file at the first query rather than on opening, so a file that is no
    // database shows up here.
    if (int rc = queryText(db, "PRAGMA quick_check(1)", check); rc != SQLITE_OK) return failure(db, rc);
    if (check != "ok") return {Verdict::Damaged, fmt::format("integrity check: {}", check)};

    int version = 0;
    int objects = 0;
    int others = 0;
    std::string table;
    for (int rc : {queryInt(db, "PRAGMA user_version", version),
                   queryInt(db, "SELECT count(*) FROM sqlite_master", objects),
                   // The library's own tables (statistics and the like) may come with any save.
                   queryInt(db,
                            "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('kv', 'sqlite_autoindex_kv_1') "
                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                            others),
                   queryText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='kv'", table)}) {
        if (rc != SQLITE_OK) return failure(db, rc);
    }
    // Needs both: a file stamped with a version but without tables goes on to be judged Foreign.
    if (version == 0 && objects == 0) return {Verdict::Empty, {}};
    // Tested before the table's shape, because a later schema may well have another table and
    // would otherwise be called foreign.
    if (version > kSchemaVersion)
        return {Verdict::Newer, fmt::format("written by a newer version of the game (schema version {})", version)};
    if (table != kCreateTable || others > 0 || version < 0) {
        const char* what = table.empty() ? "no kv table" : table != kCreateTable ? "a kv table of another shape"
                                                                                 : "tables the game does not make";
        return {Verdict::Foreign, fmt::format("not a Dead Mile save: {}", what)};
    }
    // A save restored from a text dump comes back without its version stamp.
    if (version == 0) return {Verdict::Unstamped, {}};
    return {Verdict::Ready, {}};
}

bool execute(sqlite3* db, const char* sql, std::string& why) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    return false;
}

bool configure(sqlite3* db, bool inMemory, Verdict verdict, std::string& why) {
    if (!inMemory) {
        std::string mode;
        queryText(db, "PRAGMA journal_mode=WAL", mode);
        if (mode != "wal") {
            why = fmt::format("cannot switch to write-ahead logging: {}", sqlite3_errmsg(db));
            return false;
        }
        // In write-ahead mode FULL syncs the log at each commit, so a landed change is meant to
        // outlast a power cut.
        if (!execute(db, "PRAGMA synchronous=FULL", why)) return false;
    }
    std::string setup;
    if (verdict == Verdict::Empty) {
        // Table and stamp go in one transaction, so a crash between them cannot leave a table
        // without its version.
        setup = fmt::format("BEGIN; {}; PRAGMA user_version={}; COMMIT", kCreateTable, kSchemaVersion);
    } else if (verdict == Verdict::Unstamped) {
        setup = fmt::format("PRAGMA user_version={}", kSchemaVersion);
    } else {
        return true;
    }
    if (execute(db, setup.c_str(), why)) return true;
    // A failure halfway leaves the transaction open, as sqlite3_exec stops at the failing
    // statement. If none is open, this fails without effect and its result is ignored.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    // The companions count as well: a leftover "-wal" under the new name would be taken for the
    // renamed file's log.
    return std::filesystem::exists(base, ec) || std::filesystem::exists(base + "-wal", ec) ||
           std::filesystem::exists(base + "-shm", ec);
}

// Renames the file and its companions; the damaged data is kept for a look.
bool setAside(const std::string& path, std::string& aside, std::string& why) {
    const std::string stamp = path + ".damaged-" + std::to_string(std::time(nullptr));
    aside = stamp;
    // The stamp counts whole seconds, so a second rename within one gets "-2", the next "-3",
    // until no file uses the name.
    for (int n = 2; anyExists(aside); ++n) aside = stamp + "-" + std::to_string(n);
    // The three keep a common base name because SQLite finds the log by the database's name. The
    // connection must be closed before this runs.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, aside + suffix, ec);
        if (ec) {
            why = fmt::format("cannot move {} aside: {}", from, ec.message());
            return false;
        }
    }
    return true;
}

// Errors that say this write can never land, as opposed to "not now".
bool refusesForGood(int rc) {
    // These errors would come back on each retry and hold up the batches behind them, so
    // landQueue() drops just the one batch. Busy, disk-full and I/O errors are not listed and keep
    // the queue.
    const int primary = rc & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH ||
           primary == SQLITE_RANGE;
}

// Short text for log lines, such as "coins=10", "coins+5", "coins-3" or "best>=12.5".
std::string describe(const Change& change) {
    switch (change.op) {
        case Op::Set:
            return change.value.kind == Kind::Int ? fmt::format("{}={}", change.key, change.value.intValue)
                                                  : fmt::format("{}={}", change.key, change.value.floatValue);
        case Op::Add: return fmt::format("{}{:+}", change.key, change.amount);
        case Op::Spend: return fmt::format("{}-{}", change.key, change.amount);
        case Op::Raise: return fmt::format("{}>={}", change.key, change.value.floatValue);
        case Op::EraseAll: return "erase all";
    }
    return {};
}

}  // namespace

struct SettingsStore::Impl {
    Impl(Log& log, Db connection) : log(log), db(std::move(connection)) {}

    static std::unique_ptr<Impl> open(const std::string& path, Log& log, std::string& why);

    bool prepareStatements(std::string& why);
    bool readAll(Mirror& into);
    void rebuildMirror();
    bool step(sqlite3_stmt* statement);
    int run(sqlite3_stmt* statement);
    int landChange(const Change& change, bool& refused);
    int landQueue(std::vector<uint64_t>& refused);
    bool land(int waitMs, std::vector<uint64_t>* refusedIds = nullptr);
    void write(Change change);
    uint64_t submit(std::vector<Change> changes);

    Log& log;
    Db db;  // declared before the statements, so it is closed after them
    Statement upsert;
    Statement eraseAll;
    Statement selectAll;
    Statement selectOne;
    Statement begin;
    Statement commit;
    Statement rollback;
    Statement savepoint;
    Statement release;
    Statement rollbackTo;
    Mirror stored;  // the file's values as last read
    Mirror mirror;  // stored + queue + scopes
    std::vector<Batch> queue;
    std::vector<std::vector<Change>> scopes;
    uint64_t nextBatchId = 1;
    std::string lastFailure;  // empty while everything has landed
};

std::unique_ptr<SettingsStore::Impl> SettingsStore::Impl::open(const std::string& path, Log& log,
                                                               std::string& why) {
    const bool inMemory = path == kMemoryPath;
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    Db db = connect(path, kFlags, why);
    if (!db) return nullptr;
    Verdict verdict = Verdict::Empty;
    if (!inMemory) {
        // Until the file is known to be ours, closing it must not fold its log in.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Inspection seen = inspect(db.get());
        if (seen.verdict == Verdict::Damaged) {
            // Closed before the rename, so that SQLite no longer holds the files being moved.
            db.reset();
            std::string aside;
            if (!setAside(path, aside, why)) return nullptr;
            log.errorf("settings store {} was damaged ({}); kept it as {} and started a fresh store", path,
                       seen.reason, aside);
            db = connect(path, kFlags, why);
            if (!db) return nullptr;
            // Inspected again rather than assumed empty, since another process may have put a file
            // there in between.
            seen = inspect(db.get());
        }
        // A second Damaged verdict ends here too, so one call sets aside a single file at most.
        if (seen.verdict != Verdict::Ready && seen.verdict != Verdict::Empty && seen.verdict != Verdict::Unstamped) {
            why = seen.verdict == Verdict::Foreign || seen.verdict == Verdict::Newer
                      ? seen.reason + "; left it as it was"
                      : seen.reason;
            return nullptr;
        }
        verdict = seen.verdict;
        // The file is accepted, so closing may fold the log into it again.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    if (!configure(db.get(), inMemory, verdict, why)) return nullptr;
    if (verdict == Verdict::Unstamped) log.infof("settings store {} had no version stamp; stamped it", path);
    // From here on writes happen during play, so the long wait used for opening is replaced by the
    // short one.
    sqlite3_busy_timeout(db.get(), kFrameWaitMs);
    auto impl = std::make_unique<Impl>(log, std::move(db));
    // Has to follow configure(): statements that name kv do not compile before the table exists.
    if (!impl->prepareStatements(why)) return nullptr;
    if (!impl->readAll(impl->stored)) {
        why = sqlite3_errmsg(impl->db.get());
        return nullptr;
    }
    impl->mirror = impl->stored;
    return impl;
}

bool SettingsStore::Impl::prepareStatements(std::string& why) {
    sqlite3* raw = db.get();
    // Replaces the type along with the value, so a key can change from int to float and still have
    // one row.
    upsert = prepare(raw,
                     "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    eraseAll = prepare(raw, "DELETE FROM kv");
    selectAll = prepare(raw, "SELECT key, type, value FROM kv");
    selectOne = prepare(raw, "SELECT type, value FROM kv WHERE key = ?1");
    // IMMEDIATE takes the write lock at the start, so no other connection can change a counter
    // between landChange() reading it and writing it back.
    begin = prepare(raw, "BEGIN IMMEDIATE");
    commit = prepare(raw, "COMMIT");
    rollback = prepare(raw, "ROLLBACK");
    // One savepoint name is enough, because landQueue() releases it before the next batch begins.
    savepoint = prepare(raw, "SAVEPOINT batch");
    release = prepare(raw, "RELEASE batch");
    rollbackTo = prepare(raw, "ROLLBACK TO batch");
    for (const Statement* s : {&upsert, &eraseAll, &selectAll, &selectOne, &begin, &commit, &rollback, &savepoint,
                               &release, &rollbackTo}) {
        if (!*s) {
            why = sqlite3_errmsg(raw);
            return false;
        }
    }
    return true;
}

bool SettingsStore::Impl::readAll(Mirror& into) {
    // Filled on the side and moved over at the end, so `into` keeps its old content when reading
    // fails.
    Mirror fresh;
    sqlite3_stmt* row = selectAll.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        fresh.emplace(std::string(columnText(row, 0)), decode(columnText(row, 1), row, 2));
    }
    // Also needed after an error: a statement left unfinished would keep its read open.
    sqlite3_reset(row);
    if (rc != SQLITE_DONE) return false;
    into = std::move(fresh);
    return true;
}

void SettingsStore::Impl::rebuildMirror() {
    // Starts over from the file's values and applies changes in the order they would land: the
    // queue, then scopes from the outermost in. Stored 10, a queued +5 and a scoped -3 read as 12.
    mirror = stored;
    for (const Batch& batch : queue)
        for (const Change& change : batch.changes) applyToMirror(mirror, change);
    for (const auto& scope : scopes)
        for (const Change& change : scope) applyToMirror(mirror, change);
}

int SettingsStore::Impl::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

bool SettingsStore::Impl::step(sqlite3_stmt* statement) { return run(statement) == SQLITE_OK; }

int SettingsStore::Impl::landChange(const Change& change, bool& refused) {
    if (change.op == Op::EraseAll) return run(eraseAll.get());
    StoredValue current;
    bool found = false;
    // A Set does not depend on the old value, so it skips the read.
    if (change.op != Op::Set) {
        sqlite3_stmt* row = selectOne.get();
        // SQLITE_STATIC means SQLite does not copy the key. That holds because `change` outlives
        // the step and the binding is cleared below.
        sqlite3_bind_text(row, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(row);
        if (rc == SQLITE_ROW) {
            // Decoded before the reset, which ends the life of the column text.
            current = decode(columnText(row, 0), row, 1);
            found = true;
        }
        sqlite3_reset(row);
        sqlite3_clear_bindings(row);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    }
    StoredValue result;
    if (!changedValue(change, found ? &current : nullptr, result)) {
        // A spend the stored value cannot cover is no database error, so it is reported through
        // `refused` with an OK code.
        refused = true;
        return SQLITE_OK;
    }
    sqlite3_stmt* statement = upsert.get();
    sqlite3_bind_text(statement, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
    if (result.kind == Kind::Int) {
        sqlite3_bind_text(statement, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(statement, 3, result.intValue);
    } else {
        sqlite3_bind_text(statement, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(statement, 3, result.floatValue);
    }
    return run(statement);
}

// One write transaction for the whole queue, reading each counter as stored.
// A batch the file refuses for good is undone alone; anything else undoes all.
int SettingsStore::Impl::landQueue(std::vector<uint64_t>& refused) {
    // Usually a busy file. No transaction was started, so there is nothing to undo.
    if (int rc = run(begin.get()); rc != SQLITE_OK) return rc;
    int rc = SQLITE_OK;
    Mirror fresh;
    for (const Batch& batch : queue) {
        if ((rc = run(savepoint.get())) != SQLITE_OK) break;
        bool short_ = false;
        for (const Change& change : batch.changes) {
            // Later changes read what earlier ones wrote, as they share the transaction: +5 and
            // then a spend of 12 succeeds on a stored 10.
            rc = landChange(change, short_);
            if (rc != SQLITE_OK || short_) break;
        }
        if (short_ || refusesForGood(rc)) {
            log.errorf("settings store: cannot write {} ({})", describe(batch.changes.front()),
                       short_ ? "the stored value is short" : sqlite3_errmsg(db.get()));
            refused.push_back(batch.id);
            // Rolling back to a savepoint undoes its changes but leaves it on the stack, so
            // control goes on to the release below.
            run(rollbackTo.get());
            rc = SQLITE_OK;
        } else if (rc != SQLITE_OK) {
            break;
        }
        if ((rc = run(release.get())) != SQLITE_OK) break;
    }
    // Read inside the transaction, so `stored` matches exactly what the commit makes visible,
    // including rows other connections changed earlier.
    if (rc == SQLITE_OK && !readAll(fresh)) rc = sqlite3_errcode(db.get());
    if (rc == SQLITE_OK) rc = run(commit.get());
    if (rc != SQLITE_OK) {
        // SQLite rolls back by itself after some errors, such as a full disk. Autocommit being on
        // again shows that no transaction is left.
        if (!sqlite3_get_autocommit(db.get())) run(rollback.get());
        return rc;
    }
    // Replaced after the commit succeeded, so a failed attempt leaves `stored` at the last good
    // reading.
    stored = std::move(fresh);
    return SQLITE_OK;
}

bool SettingsStore::Impl::land(int waitMs, std::vector<uint64_t>* refusedIds) {
    if (queue.empty()) return true;
    // Lasts for this attempt; the short wait is put back below whether or not landing worked.
    if (waitMs != kFrameWaitMs) sqlite3_busy_timeout(db.get(), waitMs);
    std::vector<uint64_t> refused;
    const int rc = landQueue(refused);
    if (waitMs != kFrameWaitMs) sqlite3_busy_timeout(db.get(), kFrameWaitMs);
    if (rc != SQLITE_OK) {
        const std::string reason = sqlite3_errstr(rc);
        // Warns at the first failure of a series. lastFailure stays set until a landing succeeds,
        // so repeated tries do not fill the log.
        if (lastFailure.empty())
            log.warningf("settings store: cannot save now ({}); keeping {} change(s) and trying again", reason,
                         queue.size());
        lastFailure = reason;
        return false;
    }
    if (!lastFailure.empty()) log.infof("settings store: saved the {} change(s) kept since it failed", queue.size());
    lastFailure.clear();
    // Refused batches leave the queue as well. The rebuild then takes their effect out of the
    // mirror, so reads go back to what the file holds.
    queue.clear();
    rebuildMirror();
    if (refusedIds) *refusedIds = std::move(refused);
    return true;
}

uint64_t SettingsStore::Impl::submit(std::vector<Change> changes) {
    const uint64_t id = nextBatchId++;
    queue.push_back({std::move(changes), id});
    // The result can be ignored: on failure the batch stays queued and a later call tries again.
    land(kFrameWaitMs);
    return id;
}

void SettingsStore::Impl::write(Change change) {
    // The mirror comes first, so the caller reads its own write at once even while the file is
    // busy or a scope is open.
    applyToMirror(mirror, change);
    if (!scopes.empty()) {
        scopes.back().push_back(std::move(change));
        return;
    }
    std::vector<Change> single;
    single.push_back(std::move(change));
    submit(std::move(single));
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    assert(impl_->scopes.empty() && "a settings transaction scope outlived its store");
    // The last attempt, hence the longer wait. If it fails, the queue is spelled out in the log so
    // the lost values can be seen.
    if (impl_->land(kCloseWaitMs)) return;
    std::string lost;
    for (const Batch& batch : impl_->queue)
        for (const Change& change : batch.changes) lost += (lost.empty() ? "" : ", ") + describe(change);
    impl_->log.errorf("settings store: could not save before closing ({}); lost {}", impl_->lastFailure, lost);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log) {
    std::string why;
    auto impl = Impl::open(path, log, why);
    std::string kept = path;
    if (!impl) {
        log.errorf("settings store {} cannot be used ({}); settings will not be kept this session", path, why);
        impl = Impl::open(std::string(kMemoryPath), log, why);
        assert(impl && "an in-memory settings store could not be made");
        // path_ names the store really in use, not the one asked for.
        kept = kMemoryPath;
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(impl)));
    store->path_ = std::move(kept);
    return store;
}

bool SettingsStore::canUse(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    if (path == kMemoryPath) return true;
    if (path.empty()) {
        why = "no path given";
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = fmt::format("{} is not a regular file", path);
    } else if (!fs::is_directory(folder, ec)) {
        why = fmt::format("folder {} does not exist", folder);
    } else if (access(folder.c_str(), W_OK | X_OK) != 0) {
        // The log files live beside the store, and a damaged store is renamed there.
        why = fmt::format("folder {} is not writable", folder);
    } else if (fs::exists(status) && access(path.c_str(), R_OK | W_OK) != 0) {
        why = fmt::format("{} is not readable and writable", path);
    } else if (fs::exists(status) && fs::file_size(path, ec) > 0) {
        // Another program's database, or a newer game's save, is refused before anything touches it.
        std::string unused;
        // Read-only, so asking about a file cannot create one.
        Db db = connect(path, SQLITE_OPEN_READONLY, unused);
        // Damaged and Unusable files still answer true: open() sets a damaged one aside and falls
        // back to memory for one it cannot use.
        const Inspection seen = db ? inspect(db.get()) : Inspection{};
        if (seen.verdict != Verdict::Foreign && seen.verdict != Verdict::Newer) return true;
        why = fmt::format("{} is {}", path, seen.reason);
    } else {
        return true;
    }
    return false;
}

std::string SettingsStore::defaultPath() {
    char* folder = SDL_GetPrefPath("DeadMile", "dead-mile");
    // SDL returns the folder with a trailing separator, so the name is appended directly. On
    // failure the path is empty, which canUse() rejects.
    if (!folder) return {};
    std::string path = std::string(folder) + "settings.db";
    SDL_free(folder);
    return path;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const auto it = impl_->mirror.find(key);
    // A value of the other kind counts as missing, and the number comes back without bounds
    // applied.
    return it != impl_->mirror.end() && it->second.kind == Kind::Int ? it->second.intValue : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const auto it = impl_->mirror.find(key);
    return it != impl_->mirror.end() && it->second.kind == Kind::Float ? it->second.floatValue : def;
}

int SettingsStore::getInt(std::string_view key, const IntBounds& bounds) const {
    const auto it = impl_->mirror.find(key);
    return readInt(it == impl_->mirror.end() ? nullptr : &it->second, bounds);
}

float SettingsStore::getFloat(std::string_view key, const FloatBounds& bounds) const {
    const auto it = impl_->mirror.find(key);
    return readFloat(it == impl_->mirror.end() ? nullptr : &it->second, bounds);
}

// True even for a row whose content cannot be read, although the getters then give the default.
bool SettingsStore::hasKey(std::string_view key) const { return impl_->mirror.contains(key); }

void SettingsStore::setInt(std::string_view key, int value) {
    impl_->write({Op::Set, std::string(key), {Kind::Int, value, 0}, 0, {}, {}});
}

void SettingsStore::setFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, which the NOT NULL column would refuse, so it is stopped before
    // it reaches the mirror.
    if (std::isnan(value)) {
        impl_->log.errorf("settings store: cannot write {} (not a number)", key);
        return;
    }
    impl_->write({Op::Set, std::string(key), {Kind::Float, 0, value}, 0, {}, {}});
}

int SettingsStore::addInt(std::string_view key, int delta, const IntBounds& bounds) {
    impl_->write({Op::Add, std::string(key), {}, delta, bounds, {}});
    // Read again after the write, which may have landed and picked up the file's own value. With
    // highest 100, adding 10 to 95 stores 105 and returns 100, and the next add starts from 100.
    return getInt(key, bounds);
}

bool SettingsStore::spendInt(std::string_view key, int amount, const IntBounds& bounds) {
    // A quick no from memory. The file may hold less than the mirror, so landing checks again.
    if (getInt(key, bounds) < amount) return false;
    // A scope of its own gives the spend an answer through commit(). Inside an outer scope that
    // answer is true for now, and the file's verdict comes when the outermost one commits.
    auto scope = transaction();
    impl_->write({Op::Spend, std::string(key), {}, amount, bounds, {}});
    return scope.commit();
}

void SettingsStore::raiseFloat(std::string_view key, float value, const FloatBounds& bounds) {
    if (std::isnan(value)) {
        impl_->log.errorf("settings store: cannot write {} (not a number)", key);
        return;
    }
    impl_->write({Op::Raise, std::string(key), {Kind::Float, 0, value}, 0, {}, bounds});
}

// An erase is queued like other changes, so it keeps its place: values set after it survive, and a
// scope that is not committed takes it back.
void SettingsStore::deleteAll() { impl_->write({Op::EraseAll, {}, {}, 0, {}, {}}); }

void SettingsStore::retryPending() { impl_->land(kFrameWaitMs); }

// Changes in open scopes are not counted, as they may still be dropped.
bool SettingsStore::hasUnsavedChanges() const { return !impl_->queue.empty(); }

void SettingsStore::save() {
    // Landed changes are already committed to the log; this just copies them into the main file,
    // and waits until no writes are pending.
    if (!impl_->scopes.empty() || !impl_->queue.empty()) return;
    // Passive: never waits for a reader, so a save cannot stall a frame.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->log.warningf("settings store: cannot checkpoint ({})", sqlite3_errstr(rc));
}

SettingsStore::Transaction SettingsStore::transaction() { return Transaction(*this); }

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
    store_.impl_->scopes.emplace_back();
    // The position on the stack, checked at the end so that scopes close innermost first.
    depth_ = static_cast<int>(store_.impl_->scopes.size());
}

SettingsStore::Transaction::~Transaction() {
    if (finished_) return;
    Impl& impl = *store_.impl_;
    assert(depth_ == static_cast<int>(impl.scopes.size()) && "settings transaction scopes must end in reverse order");
    impl.scopes.pop_back();
    // Nothing from an open scope has reached the file, so only memory has to be put back.
    // Rebuilding is needed because a Set keeps no record of the old value.
    impl.rebuildMirror();
}

bool SettingsStore::Transaction::commit() {
    assert(!finished_ && "a settings transaction scope was committed twice");
    Impl& impl = *store_.impl_;
    assert(depth_ == static_cast<int>(impl.scopes.size()) && "settings transaction scopes must end in reverse order");
    // Set before the scope is popped, so the destructor does not pop another one.
    finished_ = true;
    std::vector<Change> changes = std::move(impl.scopes.back());
    impl.scopes.pop_back();
    // An inner commit hands its changes to the enclosing scope. They land with it or are dropped
    // with it, so true here does not yet mean saved.
    if (!impl.scopes.empty()) {
        auto& outer = impl.scopes.back();
        outer.insert(outer.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
        return true;
    }
    if (changes.empty()) return true;
    const uint64_t id = impl.nextBatchId++;
    impl.queue.push_back({std::move(changes), id});
    std::vector<uint64_t> refused;
    // A file that is busy still counts as success, because the batch stays queued. False is kept
    // for a batch the file refused.
    if (!impl.land(kFrameWaitMs, &refused)) return true;
    return std::find(refused.begin(), refused.end(), id) == refused.end();
}

}  // namespace core
