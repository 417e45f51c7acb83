#include "core/store/settings_store.hpp"

#include "core/platform/log.hpp"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>

namespace core {

namespace {

constexpr std::string_view kMemoryPath = ":memory:";
constexpr std::string_view kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value NUMERIC NOT NULL)";
constexpr int kSchemaVersion = 1;
// Long enough to ride out an inspection with the sqlite3 shell, short enough
// not to freeze the game for good.
constexpr int kBusyTimeoutMs = 1000;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

enum class Kind { Int, Float, Unreadable };

struct StoredValue {
    Kind kind = Kind::Unreadable;
    int intValue = 0;
    float floatValue = 0;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Mirror = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

// A row edited outside the game may hold anything; what the game cannot have
// written reads as the default.
StoredValue decode(std::string_view type, sqlite3_stmt* row, int column) {
    const int storage = sqlite3_column_type(row, column);
    if (type == "int" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        if (value < INT_MIN || value > INT_MAX) return {};
        return {Kind::Int, static_cast<int>(value), 0};
    }
    if (type == "float" && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)) {
        const double value = sqlite3_column_double(row, column);
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return {};
        return {Kind::Float, 0, static_cast<float>(value)};
    }
    return {};
}

std::string_view columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(row, column)))
                : std::string_view();
}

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

Db connect(const std::string& path, std::string& why) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

enum class Verdict { Ready, Empty, Damaged, Unusable };

struct Inspection {
    Verdict verdict = Verdict::Unusable;
    std::string reason;
};

// Tells a damaged file from one that cannot be reached right now (locked, no
// permission, I/O trouble): only the first may be set aside.
Inspection failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    return {damaged ? Verdict::Damaged : Verdict::Unusable, sqlite3_errmsg(db)};
}

Inspection inspect(sqlite3* db) {
    std::string check;
    if (int rc = queryText(db, "PRAGMA quick_check(1)", check); rc != SQLITE_OK) return failure(db, rc);
    if (check != "ok") return {Verdict::Damaged, fmt::format("integrity check: {}", check)};

    int version = 0;
    int objects = 0;
    std::string table;
    for (int rc : {queryInt(db, "PRAGMA user_version", version),
                   queryInt(db, "SELECT count(*) FROM sqlite_master", objects),
                   queryText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='kv'", table)}) {
        if (rc != SQLITE_OK) return failure(db, rc);
    }
    if (version == 0 && objects == 0) return {Verdict::Empty, {}};
    if (version != kSchemaVersion) return {Verdict::Damaged, fmt::format("schema version {}", version)};
    if (table != kCreateTable) return {Verdict::Damaged, table.empty() ? "no kv table" : "unexpected kv table"};
    return {Verdict::Ready, {}};
}

bool execute(sqlite3* db, const char* sql, std::string& why) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    return false;
}

bool configure(sqlite3* db, bool inMemory, bool fresh, std::string& why) {
    if (!inMemory) {
        std::string mode;
        queryText(db, "PRAGMA journal_mode=WAL", mode);
        if (mode != "wal") {
            why = fmt::format("cannot switch to write-ahead logging: {}", sqlite3_errmsg(db));
            return false;
        }
        if (!execute(db, "PRAGMA synchronous=FULL", why)) return false;
    }
    if (!fresh) return true;
    const std::string create = fmt::format("BEGIN; {}; PRAGMA user_version={}; COMMIT", kCreateTable, kSchemaVersion);
    if (execute(db, create.c_str(), why)) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) || std::filesystem::exists(base + "-wal", ec) ||
           std::filesystem::exists(base + "-shm", ec);
}

// Renames the file and its companions; the damaged data is kept for a look.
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

}  // namespace

struct SettingsStore::Impl {
    Impl(Log& log, Db connection) : log(log), db(std::move(connection)) {}

    static std::unique_ptr<Impl> open(const std::string& path, Log& log, std::string& why);

    bool prepareStatements(std::string& why);
    bool reload();
    void resync();
    bool step(sqlite3_stmt* statement);
    void write(std::string_view key, const StoredValue& value);
    bool endScope(int scopeDepth, bool commit);

    Log& log;
    Db db;  // declared before the statements, so it is closed after them
    Statement upsert;
    Statement eraseAll;
    Statement selectAll;
    Statement savepoint;
    Statement release;
    Statement rollbackTo;
    Mirror mirror;
    int depth = 0;
};

std::unique_ptr<SettingsStore::Impl> SettingsStore::Impl::open(const std::string& path, Log& log,
                                                               std::string& why) {
    const bool inMemory = path == kMemoryPath;
    Db db = connect(path, why);
    if (!db) return nullptr;
    bool fresh = true;
    if (!inMemory) {
        // Until the file is known to be ours, closing it must not fold its log in.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Inspection seen = inspect(db.get());
        if (seen.verdict == Verdict::Damaged) {
            db.reset();
            std::string aside;
            if (!setAside(path, aside, why)) return nullptr;
            log.errorf("settings store {} was damaged ({}); kept it as {} and started a fresh store", path,
                       seen.reason, aside);
            db = connect(path, why);
            if (!db) return nullptr;
            seen = inspect(db.get());
        }
        if (seen.verdict != Verdict::Ready && seen.verdict != Verdict::Empty) {
            why = seen.reason;
            return nullptr;
        }
        fresh = seen.verdict == Verdict::Empty;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    if (!configure(db.get(), inMemory, fresh, why)) return nullptr;
    auto impl = std::make_unique<Impl>(log, std::move(db));
    if (!impl->prepareStatements(why)) return nullptr;
    if (!impl->reload()) {
        why = sqlite3_errmsg(impl->db.get());
        return nullptr;
    }
    return impl;
}

bool SettingsStore::Impl::prepareStatements(std::string& why) {
    sqlite3* raw = db.get();
    upsert = prepare(raw,
                     "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    eraseAll = prepare(raw, "DELETE FROM kv");
    selectAll = prepare(raw, "SELECT key, type, value FROM kv");
    savepoint = prepare(raw, "SAVEPOINT scope");
    release = prepare(raw, "RELEASE scope");
    rollbackTo = prepare(raw, "ROLLBACK TO scope");
    if (upsert && eraseAll && selectAll && savepoint && release && rollbackTo) return true;
    why = sqlite3_errmsg(raw);
    return false;
}

bool SettingsStore::Impl::reload() {
    Mirror fresh;
    sqlite3_stmt* row = selectAll.get();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        fresh.emplace(std::string(columnText(row, 0)), decode(columnText(row, 1), row, 2));
    }
    sqlite3_reset(row);
    if (rc != SQLITE_DONE) return false;
    mirror = std::move(fresh);
    return true;
}

// After an undo the mirror must show what the table holds again.
void SettingsStore::Impl::resync() {
    if (!reload()) log.errorf("settings store: cannot read the stored values ({})", sqlite3_errmsg(db.get()));
}

bool SettingsStore::Impl::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SettingsStore::Impl::write(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* statement = upsert.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value.kind == Kind::Int) {
        sqlite3_bind_text(statement, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(statement, 3, value.intValue);
    } else {
        sqlite3_bind_text(statement, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(statement, 3, value.floatValue);
    }
    if (!step(statement)) {
        log.errorf("settings store: cannot write {} ({})", key, sqlite3_errmsg(db.get()));
        // Some failures end the whole transaction; the mirror must not keep its writes.
        if (depth > 0 && sqlite3_get_autocommit(db.get())) resync();
        return;
    }
    if (auto it = mirror.find(key); it != mirror.end()) {
        it->second = value;
    } else {
        mirror.emplace(std::string(key), value);
    }
}

bool SettingsStore::Impl::endScope(int scopeDepth, bool commit) {
    assert(scopeDepth == depth && "settings transaction scopes must end in reverse order");
    (void)scopeDepth;
    --depth;
    if (commit) {
        if (step(release.get())) return true;
        log.errorf("settings store: cannot commit ({})", sqlite3_errmsg(db.get()));
    }
    step(rollbackTo.get());
    step(release.get());
    if (depth == 0 && !sqlite3_get_autocommit(db.get())) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    resync();
    return false;
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    assert(impl_->depth == 0 && "a settings transaction scope outlived its store");
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log) {
    std::string why;
    auto impl = Impl::open(path, log, why);
    if (!impl) {
        log.errorf("settings store {} cannot be used ({}); settings will not be kept this session", path, why);
        impl = Impl::open(std::string(kMemoryPath), log, why);
        assert(impl && "an in-memory settings store could not be made");
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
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
    } else {
        return true;
    }
    return false;
}

std::string SettingsStore::defaultPath() {
    char* folder = SDL_GetPrefPath("DeadMile", "dead-mile");
    if (!folder) return {};
    std::string path = std::string(folder) + "settings.db";
    SDL_free(folder);
    return path;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const auto it = impl_->mirror.find(key);
    return it != impl_->mirror.end() && it->second.kind == Kind::Int ? it->second.intValue : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const auto it = impl_->mirror.find(key);
    return it != impl_->mirror.end() && it->second.kind == Kind::Float ? it->second.floatValue : def;
}

bool SettingsStore::hasKey(std::string_view key) const { return impl_->mirror.contains(key); }

void SettingsStore::setInt(std::string_view key, int value) { impl_->write(key, {Kind::Int, value, 0}); }

void SettingsStore::setFloat(std::string_view key, float value) { impl_->write(key, {Kind::Float, 0, value}); }

void SettingsStore::deleteAll() {
    if (impl_->step(impl_->eraseAll.get())) {
        impl_->mirror.clear();
    } else {
        impl_->log.errorf("settings store: cannot erase ({})", sqlite3_errmsg(impl_->db.get()));
    }
}

void SettingsStore::save() {
    if (impl_->depth > 0) return;
    // Passive: never waits for a reader, so a save cannot stall a frame.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->log.warningf("settings store: cannot checkpoint ({})", sqlite3_errstr(rc));
}

SettingsStore::Transaction SettingsStore::transaction() { return Transaction(*this); }

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
    Impl& impl = *store_.impl_;
    if (impl.step(impl.savepoint.get())) {
        depth_ = ++impl.depth;
    } else {
        impl.log.errorf("settings store: cannot start a transaction ({})", sqlite3_errmsg(impl.db.get()));
    }
}

SettingsStore::Transaction::~Transaction() {
    if (!finished_ && depth_ > 0) store_.impl_->endScope(depth_, false);
}

bool SettingsStore::Transaction::commit() {
    assert(!finished_ && "a settings transaction scope was committed twice");
    finished_ = true;
    return depth_ > 0 && store_.impl_->endScope(depth_, true);
}

}  // namespace core
