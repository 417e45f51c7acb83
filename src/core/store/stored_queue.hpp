#pragma once
// Entries waiting to be sent (analytics events), in a small SQLite file of
// their own so they outlive a run without a network; the save file stays the
// settings store's alone. A full queue drops its oldest entries.
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace core {

class Log;

class StoredQueue {
public:
    struct Entry {
        int64_t id = 0;
        std::string body;
    };

    // ":memory:" keeps the queue for this run only. A file that cannot be
    // opened is logged and the queue then holds nothing. `owner` starts its log lines.
    StoredQueue(const std::string& path, size_t capacity, std::string owner, Log& log);
    ~StoredQueue();
    StoredQueue(const StoredQueue&) = delete;
    StoredQueue& operator=(const StoredQueue&) = delete;

    void push(const std::string& body);
    std::vector<Entry> oldest(size_t count) const;
    // Removes every entry up to and including `lastId`, once a batch has been delivered.
    void removeThrough(int64_t lastId);
    size_t size() const;

private:
    bool run(const char* sql);

    sqlite3* db_ = nullptr;
    size_t capacity_;
    std::string owner_;
    Log& log_;
};

}  // namespace core
