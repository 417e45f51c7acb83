#include "core/store/save_file.hpp"

#include "core/store/store_journal.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace core {

namespace {

constexpr std::string_view kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NUMERIC NOT NULL)";
// Version 2 added the runs table; version 1 saves gain it on their first open.
constexpr std::string_view kCreateRuns =
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, ended_at INTEGER NOT NULL, era TEXT NOT NULL, scene TEXT NOT NULL, "
    "mode TEXT NOT NULL, ride TEXT NOT NULL, distance REAL NOT NULL, kills INTEGER NOT NULL, "
    "cash_banked INTEGER NOT NULL, ending TEXT NOT NULL)";
constexpr std::string_view kCreatePrefix = "CREATE TABLE ";
constexpr int kSchemaVersion = 2;

// Runs a statement that yields at most one value; `text` gets it ("" for no row).
int queryText(sqlite3* db, std::string_view sql, std::string& text) {
    Statement statement = prepare(db, sql);
    if (!statement) return sqlite3_errcode(db);
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        text = columnText(statement.get(), 0);
        return SQLITE_OK;
    }
    text.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, std::string_view sql, int& number) {
    std::string text;
    const int rc = queryText(db, sql, text);
    number = std::atoi(text.c_str());
    return rc;
}

Inspection failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    return {damaged ? Verdict::Damaged : Verdict::Unusable, damaged ? sqlite3_errmsg(db) : causeOf(db, rc), rc};
}

bool execute(sqlite3* db, const char* sql, std::string& why) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = causeOf(db, sqlite3_extended_errcode(db));
    return false;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) || std::filesystem::exists(base + "-wal", ec) ||
           std::filesystem::exists(base + "-shm", ec);
}

// The path as a file: address, so the library can be told not to touch it.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
        else uri += static_cast<char>(c);
    }
    return uri;
}

}  // namespace

Statement prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                       nullptr);
    return Statement(statement);
}

std::string_view columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

StoredValue decode(std::string_view type, sqlite3_stmt* row, int column) {
    const int storage = sqlite3_column_type(row, column);
    if (type == "int" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        if (value < INT_MIN || value > INT_MAX) return {};
        return {StoredKind::Int, static_cast<int>(value), 0};
    }
    if (type == "float" && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)) {
        const double value = sqlite3_column_double(row, column);
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return {};
        return {StoredKind::Float, 0, static_cast<float>(value)};
    }
    return {};
}

Db connect(const std::string& path, int flags, int waitMs, std::string& why) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        why = raw ? causeOf(raw, sqlite3_extended_errcode(raw)) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), waitMs);
    return db;
}

Db connectUntouched(const std::string& path, std::string& why) {
    return connect(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 0, why);
}

Inspection inspect(sqlite3* db) {
    std::string check;
    if (int rc = queryText(db, "PRAGMA quick_check(1)", check); rc != SQLITE_OK) return failure(db, rc);
    if (check != "ok") return {Verdict::Damaged, fmt::format("integrity check: {}", check)};

    int version = 0;
    int objects = 0;
    int others = 0;
    std::string table;
    std::string runs;
    for (int rc : {queryInt(db, "PRAGMA user_version", version),
                   queryInt(db, "SELECT count(*) FROM sqlite_master", objects),
                   // The library's own tables (statistics and the like) may come with any save.
                   queryInt(db,
                            "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('kv', 'sqlite_autoindex_kv_1', "
                            "'runs') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                            others),
                   queryText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='kv'", table),
                   queryText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='runs'", runs)}) {
        if (rc != SQLITE_OK) return failure(db, rc);
    }
    if (version == 0 && objects == 0) return {Verdict::Empty, {}};
    if (version > kSchemaVersion)
        return {Verdict::Newer, fmt::format("written by a newer version of the game (schema version {})", version)};
    const char* what = table.empty()                              ? "no kv table"
                       : table != kCreateTable                    ? "a kv table of another shape"
                       : !runs.empty() && runs != kCreateRuns     ? "a runs table of another shape"
                       : others > 0 || version < 0                ? "tables the game does not make"
                       : runs.empty() && version == kSchemaVersion ? "no runs table"
                                                                  : nullptr;
    if (what) return {Verdict::Foreign, fmt::format("not a Dead Mile save: {}", what)};
    // A save restored from a text dump comes back without its version stamp.
    if (version == 0) return {Verdict::Unstamped, {}};
    if (version < kSchemaVersion) return {Verdict::Older, {}};
    return {Verdict::Ready, {}};
}

bool configure(sqlite3* db, bool inMemory, Verdict verdict, std::string& why) {
    if (!inMemory) {
        std::string mode;
        if (int rc = queryText(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK || mode != "wal") {
            why = rc != SQLITE_OK ? causeOf(db, rc)
                                  : fmt::format("cannot switch to write-ahead logging: {}", sqlite3_errmsg(db));
            return false;
        }
        if (!execute(db, "PRAGMA synchronous=FULL", why)) return false;
    }
    // The tables and the stamp land in one transaction: a kill part way leaves
    // the file as it was. An unstamped file may be a dump of either version;
    // another game may have brought the file up to date since it was inspected.
    std::string setup;
    if (verdict == Verdict::Empty) {
        setup = fmt::format("BEGIN IMMEDIATE; {}; {}; PRAGMA user_version={}; COMMIT", kCreateTable, kCreateRuns,
                            kSchemaVersion);
    } else if (verdict == Verdict::Unstamped || verdict == Verdict::Older) {
        setup = fmt::format("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS {}; PRAGMA user_version={}; COMMIT",
                            kCreateRuns.substr(kCreatePrefix.size()), kSchemaVersion);
    } else {
        return true;
    }
    if (execute(db, setup.c_str(), why)) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool setAside(const std::string& path, std::string& aside, std::string& why) {
    const std::string stamp = path + ".damaged-" + std::to_string(std::time(nullptr));
    aside = stamp;
    for (int n = 2; anyExists(aside); ++n) aside = stamp + "-" + std::to_string(n);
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

bool readValues(sqlite3_stmt* selectAll, Mirror& into) {
    Mirror fresh;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(selectAll)) == SQLITE_ROW) {
        const std::string_view key = columnText(selectAll, 0);
        if (key == kJournalTokenKey || key == kJournalCountKey) continue;
        fresh.emplace(std::string(key), decode(columnText(selectAll, 1), selectAll, 2));
    }
    sqlite3_reset(selectAll);
    if (rc != SQLITE_DONE) return false;
    into = std::move(fresh);
    return true;
}

std::string causeOf(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program holds the save";
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT)))
        return "the disk is full";
    if (primary == SQLITE_READONLY) return "the save is read-only";
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message && *message ? message : sqlite3_errstr(rc);
}

bool refusesForGood(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH ||
           primary == SQLITE_RANGE;
}

}  // namespace core
