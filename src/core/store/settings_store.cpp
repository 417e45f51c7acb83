#include "core/store/settings_store.hpp"

#include "core/platform/log.hpp"
#include "core/store/save_file.hpp"
#include "core/store/store_changes.hpp"
#include "core/store/store_journal.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace core {

namespace {

constexpr std::string_view kMemoryPath = ":memory:";
// Opening happens before the first frame: long enough to ride out an
// inspection with the sqlite3 shell.
constexpr int kOpenWaitMs = 1000;
// Closing waits a moment for a lock; what still cannot land is in the journal.
constexpr int kCloseWaitMs = 500;
// While the file refuses, the next try comes this much later; a try never waits.
constexpr double kRetryEverySeconds = 0.25;
// Far more than any sitting queues; a bigger file is not a journal.
constexpr size_t kMaxJournalBytes = 16 * 1024 * 1024;

enum class Reach { Reached, NotNow, Refused };

bool readSmallFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return text.size() <= kMaxJournalBytes;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Where the pending runs' changes start to count: after the last erase among them.
std::vector<const Change*>::const_iterator afterLastErase(const std::vector<const Change*>& pending) {
    const auto erase = std::find_if(pending.rbegin(), pending.rend(),
                                    [](const Change* change) { return change->op == ChangeOp::EraseAll; });
    return erase.base();
}

}  // namespace

struct SettingsStore::Impl {
    Impl(Log& log, std::string path)
        : log(log), path(std::move(path)), inMemory(this->path == kMemoryPath), journal(this->path + ".journal") {}

    bool start(std::string& why);
    void takeLeftJournal();
    Reach reach(int waitMs, std::string& why);
    bool prepareStatements(std::string& why);
    void disconnect();
    void rebuildMirror();
    int run(sqlite3_stmt* statement);
    int readStoredInt(std::string_view key, int& value);
    int landChange(const Change& change, bool& refused);
    int landQueue(std::vector<uint64_t>& refused);
    bool land(int waitMs, std::vector<uint64_t>* refusedIds = nullptr);
    void fail(const std::string& cause);
    void journalQueue();
    bool mayTryNow() const { return db && now >= nextAttempt; }
    uint64_t submit(std::vector<Change> changes, std::vector<uint64_t>* refusedIds);
    void write(Change change);
    void retry(double seconds);
    int landRun(const RunRow& run);
    // The runs' changes not in the file yet, oldest first: the queue's, then the open scopes'.
    std::vector<const Change*> pendingRunChanges() const;
    // The connection the runs are read through: the store's own, else a look
    // at the file as it stands (`look` keeps it open); null when there is none.
    sqlite3* runsReader(Db& look) const;

    Log& log;
    std::string path;
    bool inMemory = false;
    StoreJournal journal;
    Db db;  // null while the file cannot be reached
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
    Statement insertRun;
    Statement trimRuns;
    Statement eraseRuns;
    Mirror stored;  // the file's values as last read
    Mirror mirror;  // stored + queue + scopes
    std::vector<Batch> queue;
    std::vector<std::vector<Change>> scopes;
    uint64_t nextBatchId = 1;
    std::string trouble;         // empty while everything has landed
    std::string journalTrouble;  // the last reason the journal refused, said once
    double now = 0;
    double nextAttempt = 0;
    std::vector<std::string> notices;
};

bool SettingsStore::Impl::start(std::string& why) {
    if (inMemory) return reach(0, why) == Reach::Reached;
    // Looked at untouched first: a file we refuse gets nothing created beside
    // it, and a held or full one still shows what it holds.
    Mirror readable;
    std::string unused;
    if (Db look = connectUntouched(path, unused)) {
        const Inspection seen = inspect(look.get());
        if (seen.verdict == Verdict::Foreign || seen.verdict == Verdict::Newer) {
            why = seen.reason + "; left it as it was";
            if (seen.verdict == Verdict::Newer)
                notices.push_back("This save is from a newer Dead Mile: nothing is kept this session");
            return false;
        }
        if (seen.verdict == Verdict::Ready || seen.verdict == Verdict::Unstamped || seen.verdict == Verdict::Older) {
            if (Statement all = prepare(look.get(), kSelectAll)) readValues(all.get(), readable);
        }
    }
    takeLeftJournal();
    const Reach reached = reach(kOpenWaitMs, why);
    if (reached == Reach::Refused) return false;
    if (reached == Reach::Reached) {
        const size_t kept = queue.size();
        if (kept && land(kOpenWaitMs))
            log.infof("settings store: saved the {} change(s) an earlier session kept in {}", kept, journal.path());
        return true;
    }
    stored = std::move(readable);
    rebuildMirror();
    trouble = why;
    nextAttempt = kRetryEverySeconds;
    log.errorf("settings store {} cannot be reached ({}); playing on what it holds and saving as soon as it can",
               path, why);
    return true;
}

// A journal an earlier sitting could not land: its batches queue first.
void SettingsStore::Impl::takeLeftJournal() {
    std::error_code ec;
    if (!std::filesystem::exists(journal.path(), ec)) return;
    std::string text;
    JournalContents contents;
    std::string why = "larger than a journal";
    if (readSmallFile(journal.path(), text) && parseJournal(text, contents, why)) {
        for (Batch& batch : contents.batches) {
            batch.id = nextBatchId++;
            queue.push_back(std::move(batch));
        }
        journal.adopt(contents.token, static_cast<int>(queue.size()));
        return;
    }
    const std::string aside = journal.path() + ".damaged-" + std::to_string(std::time(nullptr));
    std::filesystem::rename(journal.path(), aside, ec);
    log.errorf("settings store: the journal {} is unreadable ({}); kept it as {}", journal.path(), why, aside);
}

Reach SettingsStore::Impl::reach(int waitMs, std::string& why) {
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    Db fresh = connect(path, kFlags, waitMs, why);
    // The library cannot even start on a path that holds no file (a folder, no folder).
    if (!fresh) return Reach::Refused;
    Verdict verdict = Verdict::Empty;
    if (!inMemory) {
        // Until the file is known to be ours, closing it must not fold its log in.
        sqlite3_db_config(fresh.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Inspection seen = inspect(fresh.get());
        if (seen.verdict == Verdict::Damaged) {
            fresh.reset();
            std::string aside;
            if (!setAside(path, aside, why)) return Reach::NotNow;
            log.errorf("settings store {} was damaged ({}); kept it as {} and started a fresh store", path,
                       seen.reason, aside);
            notices.push_back(fmt::format("The save was damaged: it is kept as {} and a new one was started",
                                          std::filesystem::path(aside).filename().string()));
            fresh = connect(path, kFlags, waitMs, why);
            if (!fresh) return Reach::NotNow;
            seen = inspect(fresh.get());
        }
        if (seen.verdict == Verdict::Foreign || seen.verdict == Verdict::Newer) {
            why = seen.reason + "; left it as it was";
            return Reach::Refused;
        }
        if (seen.verdict == Verdict::Damaged || seen.verdict == Verdict::Unusable) {
            why = seen.reason;
            // A path that cannot hold a file at all (a folder, no folder) is not waited for.
            const bool noFile = (seen.code & 0xff) == SQLITE_CANTOPEN;
            return noFile ? Reach::Refused : Reach::NotNow;
        }
        verdict = seen.verdict;
        sqlite3_db_config(fresh.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    if (!configure(fresh.get(), inMemory, verdict, why)) return Reach::NotNow;
    if (verdict == Verdict::Unstamped) log.infof("settings store {} had no version stamp; stamped it", path);
    if (verdict == Verdict::Older)
        log.infof("settings store {} was from an earlier version; added the runs table", path);
    sqlite3_busy_timeout(fresh.get(), 0);
    db = std::move(fresh);
    if (!prepareStatements(why) || !readValues(selectAll.get(), stored)) {
        if (why.empty()) why = causeOf(db.get(), sqlite3_extended_errcode(db.get()));
        disconnect();
        return Reach::NotNow;
    }
    rebuildMirror();
    return Reach::Reached;
}

bool SettingsStore::Impl::prepareStatements(std::string& why) {
    sqlite3* raw = db.get();
    upsert = prepare(raw,
                     "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    eraseAll = prepare(raw, "DELETE FROM kv");
    selectAll = prepare(raw, kSelectAll);
    selectOne = prepare(raw, "SELECT type, value FROM kv WHERE key = ?1");
    begin = prepare(raw, "BEGIN IMMEDIATE");
    commit = prepare(raw, "COMMIT");
    rollback = prepare(raw, "ROLLBACK");
    savepoint = prepare(raw, "SAVEPOINT batch");
    release = prepare(raw, "RELEASE batch");
    rollbackTo = prepare(raw, "ROLLBACK TO batch");
    insertRun = prepare(raw,
                        "INSERT INTO runs(ended_at, era, scene, mode, ride, distance, kills, cash_banked, ending) "
                        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    trimRuns = prepare(raw, "DELETE FROM runs WHERE id <= (SELECT id FROM runs ORDER BY id DESC LIMIT 1 OFFSET ?1)");
    eraseRuns = prepare(raw, "DELETE FROM runs");
    for (const Statement* s : {&upsert, &eraseAll, &selectAll, &selectOne, &begin, &commit, &rollback, &savepoint,
                               &release, &rollbackTo, &insertRun, &trimRuns, &eraseRuns}) {
        if (!*s) {
            why = causeOf(raw, sqlite3_extended_errcode(raw));
            return false;
        }
    }
    return true;
}

void SettingsStore::Impl::disconnect() {
    for (Statement* s : {&upsert, &eraseAll, &selectAll, &selectOne, &begin, &commit, &rollback, &savepoint,
                         &release, &rollbackTo, &insertRun, &trimRuns, &eraseRuns})
        s->reset();
    db.reset();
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

// 0 for a missing key.
int SettingsStore::Impl::readStoredInt(std::string_view key, int& value) {
    sqlite3_stmt* row = selectOne.get();
    sqlite3_bind_text(row, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(row);
    const StoredValue found = rc == SQLITE_ROW ? decode(columnText(row, 0), row, 1) : StoredValue{};
    value = readInt(&found, {});
    sqlite3_reset(row);
    sqlite3_clear_bindings(row);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The row and the trim in the batch's transaction: the table never holds more than kMaxRuns.
int SettingsStore::Impl::landRun(const RunRow& row) {
    sqlite3_stmt* statement = insertRun.get();
    sqlite3_bind_int64(statement, 1, row.endedAt);
    bindText(statement, 2, row.era);
    bindText(statement, 3, row.scene);
    bindText(statement, 4, row.mode);
    bindText(statement, 5, row.ride);
    sqlite3_bind_double(statement, 6, row.distance);
    sqlite3_bind_int(statement, 7, row.kills);
    sqlite3_bind_int(statement, 8, row.cashBanked);
    bindText(statement, 9, row.ending);
    if (int rc = run(statement); rc != SQLITE_OK) return rc;
    sqlite3_bind_int(trimRuns.get(), 1, kMaxRuns);
    return run(trimRuns.get());
}

int SettingsStore::Impl::landChange(const Change& change, bool& refused) {
    if (change.op == ChangeOp::AddRun) return landRun(change.run);
    if (change.op == ChangeOp::EraseAll) {
        const int rc = run(eraseAll.get());
        return rc == SQLITE_OK ? run(eraseRuns.get()) : rc;
    }
    StoredValue current;
    bool found = false;
    if (change.op != ChangeOp::Set) {
        sqlite3_stmt* row = selectOne.get();
        sqlite3_bind_text(row, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(row);
        if (rc == SQLITE_ROW) {
            current = decode(columnText(row, 0), row, 1);
            found = true;
        }
        sqlite3_reset(row);
        sqlite3_clear_bindings(row);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    }
    StoredValue result;
    if (!changedValue(change, found ? &current : nullptr, result)) {
        refused = true;
        return SQLITE_OK;
    }
    sqlite3_stmt* statement = upsert.get();
    sqlite3_bind_text(statement, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
    if (result.kind == StoredKind::Int) {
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
// Journal batches the save already took (its note says so) are not landed twice.
int SettingsStore::Impl::landQueue(std::vector<uint64_t>& refused) {
    if (int rc = run(begin.get()); rc != SQLITE_OK) return rc;
    int rc = SQLITE_OK;
    int landedToken = 0;
    int alreadyLanded = 0;
    if (journal.token() != 0) {
        rc = readStoredInt(kJournalTokenKey, landedToken);
        if (rc == SQLITE_OK && landedToken == journal.token()) rc = readStoredInt(kJournalCountKey, alreadyLanded);
    }
    for (const Batch& batch : queue) {
        if (rc != SQLITE_OK) break;
        if (batch.journalIndex >= 0 && batch.journalIndex < alreadyLanded) continue;
        if ((rc = run(savepoint.get())) != SQLITE_OK) break;
        bool short_ = false;
        for (const Change& change : batch.changes) {
            rc = landChange(change, short_);
            if (rc != SQLITE_OK || short_) break;
        }
        if (short_ || refusesForGood(rc)) {
            log.errorf("settings store: cannot write {} ({})", describe(batch.changes.front()),
                       short_ ? "the stored value is short" : sqlite3_errmsg(db.get()));
            refused.push_back(batch.id);
            run(rollbackTo.get());
            rc = SQLITE_OK;
        } else if (rc != SQLITE_OK) {
            break;
        }
        rc = run(release.get());
    }
    if (rc == SQLITE_OK && journal.token() != 0) {
        bool unused = false;
        rc = landChange(
            {ChangeOp::Set, std::string(kJournalTokenKey), {StoredKind::Int, journal.token(), 0}, 0, {}, {}, {}},
            unused);
        if (rc == SQLITE_OK)
            rc = landChange(
                {ChangeOp::Set, std::string(kJournalCountKey), {StoredKind::Int, journal.count(), 0}, 0, {}, {}, {}},
                unused);
    }
    Mirror fresh;
    if (rc == SQLITE_OK && !readValues(selectAll.get(), fresh)) rc = sqlite3_extended_errcode(db.get());
    if (rc == SQLITE_OK) rc = run(commit.get());
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db.get())) run(rollback.get());
        return rc;
    }
    stored = std::move(fresh);
    return SQLITE_OK;
}

bool SettingsStore::Impl::land(int waitMs, std::vector<uint64_t>* refusedIds) {
    if (queue.empty()) return true;
    if (!db) return false;
    if (waitMs) sqlite3_busy_timeout(db.get(), waitMs);
    std::vector<uint64_t> refused;
    const int rc = landQueue(refused);
    if (waitMs) sqlite3_busy_timeout(db.get(), 0);
    if (rc != SQLITE_OK) {
        fail(causeOf(db.get(), rc));
        return false;
    }
    if (!trouble.empty()) log.infof("settings store: saved the {} change(s) kept since it failed", queue.size());
    trouble.clear();
    queue.clear();
    journal.remove();
    rebuildMirror();
    if (refusedIds) *refusedIds = std::move(refused);
    return true;
}

void SettingsStore::Impl::fail(const std::string& cause) {
    if (cause != trouble)
        log.warningf("settings store: cannot save now ({}); keeping {} change(s) and trying again", cause,
                     queue.size());
    trouble = cause;
    nextAttempt = now + kRetryEverySeconds;
    journalQueue();
}

void SettingsStore::Impl::journalQueue() {
    if (inMemory) return;
    std::string why;
    if (journal.append(queue, why)) {
        journalTrouble.clear();
    } else if (why != journalTrouble) {
        log.errorf("settings store: cannot keep the waiting change(s) in {} ({}); trying again", journal.path(), why);
        journalTrouble = why;
    }
}

uint64_t SettingsStore::Impl::submit(std::vector<Change> changes, std::vector<uint64_t>* refusedIds) {
    const uint64_t id = nextBatchId++;
    queue.push_back({std::move(changes), id});
    if (!mayTryNow() || !land(0, refusedIds)) journalQueue();
    return id;
}

void SettingsStore::Impl::write(Change change) {
    applyToMirror(mirror, change);
    if (!scopes.empty()) {
        scopes.back().push_back(std::move(change));
        return;
    }
    std::vector<Change> single;
    single.push_back(std::move(change));
    submit(std::move(single), nullptr);
}

void SettingsStore::Impl::retry(double seconds) {
    now = std::max(now, seconds);
    if ((db && queue.empty()) || now < nextAttempt) return;
    if (!db) {
        std::string why;
        if (reach(0, why) != Reach::Reached) {
            if (why != trouble) log.warningf("settings store {} still cannot be reached ({})", path, why);
            trouble = why;
            nextAttempt = now + kRetryEverySeconds;
            return;
        }
        log.infof("settings store {} can be reached again", path);
        if (queue.empty()) trouble.clear();
    }
    if (!land(0)) journalQueue();
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    assert(impl_->scopes.empty() && "a settings transaction scope outlived its store");
    Impl& impl = *impl_;
    if (impl.queue.empty()) return;
    std::string unused;
    if (!impl.db) impl.reach(kCloseWaitMs, unused);
    if (impl.land(kCloseWaitMs)) return;
    impl.journalQueue();
    const bool allKept = std::all_of(impl.queue.begin(), impl.queue.end(),
                                     [](const Batch& batch) { return batch.journalIndex >= 0; });
    if (allKept) {
        impl.log.errorf("settings store: could not save before closing ({}); kept {} change(s) in {} for the next start",
                        impl.trouble, impl.queue.size(), impl.journal.path());
        return;
    }
    std::string lost;
    for (const Batch& batch : impl.queue)
        for (const Change& change : batch.changes) lost += (lost.empty() ? "" : ", ") + describe(change);
    impl.log.errorf("settings store: could not save before closing ({}); lost {}", impl.trouble, lost);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, Log& log) {
    std::string why;
    auto impl = std::make_unique<Impl>(log, path);
    std::string kept = path;
    if (!impl->start(why)) {
        log.errorf("settings store {} cannot be used ({}); settings will not be kept this session", path, why);
        std::vector<std::string> notices = std::move(impl->notices);
        impl = std::make_unique<Impl>(log, std::string(kMemoryPath));
        [[maybe_unused]] const bool made = impl->start(why);
        assert(made && "an in-memory settings store could not be made");
        impl->notices = std::move(notices);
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
        // Another program's database is refused before anything touches it.
        std::string unused;
        Db db = connectUntouched(path, unused);
        const Inspection seen = db ? inspect(db.get()) : Inspection{};
        if (seen.verdict != Verdict::Foreign) return true;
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
    return it != impl_->mirror.end() && it->second.kind == StoredKind::Int ? it->second.intValue : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const auto it = impl_->mirror.find(key);
    return it != impl_->mirror.end() && it->second.kind == StoredKind::Float ? it->second.floatValue : def;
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
    impl_->write({ChangeOp::Set, std::string(key), {StoredKind::Int, value, 0}, 0, {}, {}, {}});
}

void SettingsStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        impl_->log.errorf("settings store: cannot write {} (not a number)", key);
        return;
    }
    impl_->write({ChangeOp::Set, std::string(key), {StoredKind::Float, 0, value}, 0, {}, {}, {}});
}

int SettingsStore::addInt(std::string_view key, int delta, const IntBounds& bounds) {
    impl_->write({ChangeOp::Add, std::string(key), {}, delta, bounds, {}, {}});
    return getInt(key, bounds);
}

bool SettingsStore::spendInt(std::string_view key, int amount, const IntBounds& bounds) {
    if (getInt(key, bounds) < amount) return false;
    auto scope = transaction();
    impl_->write({ChangeOp::Spend, std::string(key), {}, amount, bounds, {}, {}});
    return scope.commit();
}

void SettingsStore::raiseFloat(std::string_view key, float value, const FloatBounds& bounds) {
    if (std::isnan(value)) {
        impl_->log.errorf("settings store: cannot write {} (not a number)", key);
        return;
    }
    impl_->write({ChangeOp::Raise, std::string(key), {StoredKind::Float, 0, value}, 0, {}, bounds, {}});
}

void SettingsStore::deleteAll() { impl_->write({ChangeOp::EraseAll, {}, {}, 0, {}, {}, {}}); }

void SettingsStore::addRun(RunRow row) {
    if (std::isnan(row.distance)) {
        impl_->log.error("settings store: cannot keep a run (its distance is not a number)");
        return;
    }
    row.id = 0;
    impl_->write({ChangeOp::AddRun, {}, {}, 0, {}, {}, std::move(row)});
}

std::vector<const Change*> SettingsStore::Impl::pendingRunChanges() const {
    std::vector<const Change*> pending;
    const auto take = [&](const std::vector<Change>& changes) {
        for (const Change& change : changes)
            if (change.op == ChangeOp::AddRun || change.op == ChangeOp::EraseAll) pending.push_back(&change);
    };
    for (const Batch& batch : queue) take(batch.changes);
    for (const auto& scope : scopes) take(scope);
    return pending;
}

sqlite3* SettingsStore::Impl::runsReader(Db& look) const {
    if (db) return db.get();
    if (inMemory) return nullptr;
    std::string unused;
    look = connectUntouched(path, unused);
    return look.get();
}

std::vector<RunRow> SettingsStore::runs() const {
    const std::vector<const Change*> pending = impl_->pendingRunChanges();
    const auto first = afterLastErase(pending);
    std::vector<RunRow> rows;
    Db look;
    sqlite3* reader = first == pending.begin() ? impl_->runsReader(look) : nullptr;
    // Counted first: 10 000 rows grown one by one would hold twice their size at the peak.
    if (Statement count = reader ? prepare(reader, "SELECT count(*) FROM runs") : nullptr) {
        if (sqlite3_step(count.get()) == SQLITE_ROW)
            rows.reserve(static_cast<size_t>(sqlite3_column_int(count.get(), 0)) + pending.size());
    }
    if (Statement all = reader ? prepare(reader,
                                         "SELECT id, ended_at, era, scene, mode, ride, distance, kills, cash_banked, "
                                         "ending FROM runs ORDER BY id")
                               : nullptr) {
        sqlite3_stmt* row = all.get();
        while (sqlite3_step(row) == SQLITE_ROW) {
            rows.push_back({.id = sqlite3_column_int64(row, 0),
                            .endedAt = sqlite3_column_int64(row, 1),
                            .era = std::string(columnText(row, 2)),
                            .scene = std::string(columnText(row, 3)),
                            .mode = std::string(columnText(row, 4)),
                            .ride = std::string(columnText(row, 5)),
                            .distance = static_cast<float>(sqlite3_column_double(row, 6)),
                            .kills = sqlite3_column_int(row, 7),
                            .cashBanked = sqlite3_column_int(row, 8),
                            .ending = std::string(columnText(row, 9))});
        }
    }
    for (auto it = first; it != pending.end(); ++it) rows.push_back((*it)->run);
    if (rows.size() > static_cast<size_t>(kMaxRuns)) rows.erase(rows.begin(), rows.end() - kMaxRuns);
    return rows;
}

SettingsStore::RunStanding SettingsStore::standing(float distance) const {
    const std::vector<const Change*> pending = impl_->pendingRunChanges();
    const auto first = afterLastErase(pending);
    RunStanding standing;
    for (auto it = pending.end(); it != first && standing.of < kMaxRuns;) {
        ++standing.of;
        if ((*--it)->run.distance > distance) ++standing.place;
    }
    Db look;
    sqlite3* reader = first == pending.begin() ? impl_->runsReader(look) : nullptr;
    // Only the newest rows the cap keeps count.
    Statement count = reader ? prepare(reader,
                                       "SELECT count(*), total(distance > ?1) FROM "
                                       "(SELECT distance FROM runs ORDER BY id DESC LIMIT ?2)")
                             : nullptr;
    if (count) {
        sqlite3_bind_double(count.get(), 1, distance);
        sqlite3_bind_int(count.get(), 2, kMaxRuns - standing.of);
        if (sqlite3_step(count.get()) == SQLITE_ROW) {
            standing.of += sqlite3_column_int(count.get(), 0);
            standing.place += sqlite3_column_int(count.get(), 1);
        }
    }
    return standing;
}

void SettingsStore::retryPending(double seconds) { impl_->retry(seconds); }

// Changes in open scopes are not counted, as they may still be dropped.
bool SettingsStore::hasUnsavedChanges() const { return !impl_->queue.empty(); }

bool SettingsStore::reachesFile() const { return impl_->db != nullptr; }

const std::string& SettingsStore::trouble() const { return impl_->trouble; }

const std::vector<std::string>& SettingsStore::notices() const { return impl_->notices; }

void SettingsStore::addNotice(std::string line) { impl_->notices.push_back(std::move(line)); }

void SettingsStore::save() {
    if (!impl_->db || !impl_->scopes.empty() || !impl_->queue.empty()) return;
    // Passive: never waits for a reader, so a save cannot stall a frame.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->log.warningf("settings store: cannot checkpoint ({})", causeOf(impl_->db.get(), rc));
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
    finished_ = true;
    std::vector<Change> changes = std::move(impl.scopes.back());
    impl.scopes.pop_back();
    if (!impl.scopes.empty()) {
        auto& outer = impl.scopes.back();
        outer.insert(outer.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
        return true;
    }
    if (changes.empty()) return true;
    std::vector<uint64_t> refused;
    const uint64_t id = impl.submit(std::move(changes), &refused);
    return std::find(refused.begin(), refused.end(), id) == refused.end();
}

}  // namespace core
