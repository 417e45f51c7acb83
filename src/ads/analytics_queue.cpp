/*
 * Stores event bodies as rows of one SQLite table, where the growing id gives their order. New
 * rows go in at the high end, and push() trims the low end to the capacity. Reading with oldest()
 * removes nothing; the caller deletes with removeThrough() when it is done with a batch. If
 * opening or setup fails, db_ stays null and the queue acts as an empty one.
 */
#include "ads/analytics_queue.hpp"

#include "core/platform/log.hpp"

#include <sqlite3.h>

namespace {

// Owns a prepared statement for one scope. stmt is null when there is no database or the SQL fails
// to prepare; finalizing null does nothing.
struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

AnalyticsQueue::AnalyticsQueue(const std::string& path, size_t capacity, core::Log& log)
    : capacity_(capacity), log_(log) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        log_.warningf("Analytics: cannot open the event queue {}: {}", path, db_ ? sqlite3_errmsg(db_) : "no memory");
        // SQLite usually hands back a handle even when opening fails, so it is closed here, after
        // its message has been read.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to 100 ms for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db_, 100);
    if (!run("PRAGMA journal_mode=WAL") ||
        !run("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)")) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

AnalyticsQueue::~AnalyticsQueue() { sqlite3_close(db_); }

bool AnalyticsQueue::run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    log_.warningf("Analytics: event queue: {}", error ? error : "failed");
    // The message was allocated by SQLite and has to be released by its own function.
    sqlite3_free(error);
    return false;
}

void AnalyticsQueue::push(const std::string& body) {
    if (!db_) return;
    Statement insert(db_, "INSERT INTO events (body) VALUES (?)");
    sqlite3_bind_text(insert.stmt, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
        log_.warningf("Analytics: event not queued: {}", sqlite3_errmsg(db_));
        return;
    }
    // Keeps the newest capacity_ rows: with a capacity of 500 and ids 1 to 501, row 1 goes.
    Statement trim(db_, "DELETE FROM events WHERE id NOT IN (SELECT id FROM events ORDER BY id DESC LIMIT ?)");
    sqlite3_bind_int64(trim.stmt, 1, static_cast<sqlite3_int64>(capacity_));
    sqlite3_step(trim.stmt);
}

std::vector<AnalyticsQueue::Event> AnalyticsQueue::oldest(size_t count) const {
    std::vector<Event> events;
    Statement select(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?");
    if (!select.stmt) return events;
    sqlite3_bind_int64(select.stmt, 1, static_cast<sqlite3_int64>(count));
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
        // Result columns count from 0, bound parameters from 1. The text pointer lasts until the
        // next step, so the body is copied into the event.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
        events.push_back({sqlite3_column_int64(select.stmt, 0), text ? text : ""});
    }
    return events;
}

void AnalyticsQueue::removeThrough(int64_t lastId) {
    Statement remove(db_, "DELETE FROM events WHERE id <= ?");
    if (!remove.stmt) return;
    sqlite3_bind_int64(remove.stmt, 1, lastId);
    sqlite3_step(remove.stmt);
}

size_t AnalyticsQueue::size() const {
    Statement count(db_, "SELECT COUNT(*) FROM events");
    if (!count.stmt || sqlite3_step(count.stmt) != SQLITE_ROW) return 0;
    return static_cast<size_t>(sqlite3_column_int64(count.stmt, 0));
}
