#include "core/store/stored_queue.hpp"

#include "core/platform/log.hpp"

#include <sqlite3.h>

#include <utility>

namespace core {

namespace {

struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

StoredQueue::StoredQueue(const std::string& path, size_t capacity, std::string owner, Log& log)
    : capacity_(capacity), owner_(std::move(owner)), log_(log) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        log_.warningf("{}: cannot open the queue {}: {}", owner_, path, db_ ? sqlite3_errmsg(db_) : "no memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 100);
    // The table keeps the name the analytics queue's files already have.
    if (!run("PRAGMA journal_mode=WAL") ||
        !run("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)")) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

StoredQueue::~StoredQueue() { sqlite3_close(db_); }

bool StoredQueue::run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    log_.warningf("{}: queue: {}", owner_, error ? error : "failed");
    sqlite3_free(error);
    return false;
}

void StoredQueue::push(const std::string& body) {
    if (!db_) return;
    Statement insert(db_, "INSERT INTO events (body) VALUES (?)");
    sqlite3_bind_text(insert.stmt, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
        log_.warningf("{}: not queued: {}", owner_, sqlite3_errmsg(db_));
        return;
    }
    Statement trim(db_, "DELETE FROM events WHERE id NOT IN (SELECT id FROM events ORDER BY id DESC LIMIT ?)");
    sqlite3_bind_int64(trim.stmt, 1, static_cast<sqlite3_int64>(capacity_));
    sqlite3_step(trim.stmt);
}

std::vector<StoredQueue::Entry> StoredQueue::oldest(size_t count) const {
    std::vector<Entry> entries;
    Statement select(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?");
    if (!select.stmt) return entries;
    sqlite3_bind_int64(select.stmt, 1, static_cast<sqlite3_int64>(count));
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
        entries.push_back({sqlite3_column_int64(select.stmt, 0), text ? text : ""});
    }
    return entries;
}

void StoredQueue::removeThrough(int64_t lastId) {
    Statement remove(db_, "DELETE FROM events WHERE id <= ?");
    if (!remove.stmt) return;
    sqlite3_bind_int64(remove.stmt, 1, lastId);
    sqlite3_step(remove.stmt);
}

size_t StoredQueue::size() const {
    Statement count(db_, "SELECT COUNT(*) FROM events");
    if (!count.stmt || sqlite3_step(count.stmt) != SQLITE_ROW) return 0;
    return static_cast<size_t>(sqlite3_column_int64(count.stmt, 0));
}

}  // namespace core
