#pragma once
// Analytics events waiting to be sent, in a small SQLite file of their own so
// they outlive a run without a network. A full queue drops its oldest events.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace core {
class Log;
}

class AnalyticsQueue {
public:
    struct Event {
        int64_t id = 0;
        std::string body;  // one JSON object
    };

    // ":memory:" keeps the queue for this run only. A file that cannot be
    // opened is logged and the queue then holds nothing.
    AnalyticsQueue(const std::string& path, size_t capacity, core::Log& log);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    void push(const std::string& body);
    std::vector<Event> oldest(size_t count) const;
    // Removes every event up to and including `lastId`, once a batch has been delivered.
    void removeThrough(int64_t lastId);
    size_t size() const;

private:
    bool run(const char* sql);

    sqlite3* db_ = nullptr;
    size_t capacity_;
    core::Log& log_;
};
