#pragma once
// One game at a time on a save: a lock on "<store>.lock" held while the game
// runs. The system drops it when the process ends, however it ends. The file
// gets its name only once it holds the holder's process id and is locked, so
// a second game always reads whose it is.
#include <memory>
#include <string>

namespace core {

class Log;
class SettingsStore;

class InstanceLock {
public:
    // Null when another process holds the lock; `why` names it then.
    static std::unique_ptr<InstanceLock> acquire(const std::string& storePath, std::string& why);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The store a game session plays on. A second game on the same save plays no
// run (what it earned could not be kept): it gets a throwaway store carrying
// kAlreadyRunning as its notice, and `anotherGameRuns`.
struct SessionStore {
    static constexpr const char* kAlreadyRunning = "Dead Mile is already running on this save";

    std::unique_ptr<InstanceLock> lock;  // null for a throwaway store
    std::unique_ptr<SettingsStore> store;
    bool anotherGameRuns = false;
};

SessionStore openSessionStore(const std::string& path, Log& log);

}  // namespace core
