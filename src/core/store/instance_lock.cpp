#include "core/store/instance_lock.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace core {

namespace {

// A game that finds the lock changing hands looks again this many times.
constexpr int kAttempts = 50;
constexpr useconds_t kPauseMicroseconds = 2000;

bool sameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The id in a lock file, when it names a process that is still there.
bool liveHolder(int fd, pid_t& holder) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return false;
    const auto [end, error] = std::from_chars(text, text + got, holder);
    return error == std::errc() && holder > 0 && (kill(holder, 0) == 0 || errno == EPERM);
}

// A new lock file: the id written and the lock taken before it gets its
// name, so whoever opens it finds both. -1 when another game named one first.
int createLocked(const std::string& path, std::string& why) {
    const std::string pid = std::to_string(getpid());
    const std::string temporary = path + "." + pid;
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = fmt::format("cannot make {}: {}", temporary, std::strerror(errno));
        return -1;
    }
    // A full disk takes no id; the lock holds without it and a second game says so without the number.
    [[maybe_unused]] const bool noted = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    const bool ready = flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int linked = ready ? link(temporary.c_str(), path.c_str()) : -1;
    const int error = errno;
    unlink(temporary.c_str());
    if (linked == 0) return fd;
    ::close(fd);
    if (!ready || error != EEXIST) why = fmt::format("cannot make {}: {}", path, std::strerror(error));
    return -1;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& storePath, std::string& why) {
    const std::string path = storePath + ".lock";
    pid_t holder = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) {
            why = fmt::format("cannot open {}: {}", path, std::strerror(errno));
            return nullptr;
        }
        if (fd < 0) {
            why.clear();
            if (const int own = createLocked(path, why); own >= 0) return std::unique_ptr<InstanceLock>(new InstanceLock(own));
            if (!why.empty()) return nullptr;
            continue;  // another game named its file first
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Left by a game that ended: only its current name may go, and
            // only by whoever holds it, so no live lock is ever removed.
            if (sameFile(fd, path)) unlink(path.c_str());
            ::close(fd);
            continue;
        }
        const int error = errno;
        const bool named = liveHolder(fd, holder) && sameFile(fd, path);
        ::close(fd);
        if (error != EWOULDBLOCK) {
            why = fmt::format("cannot lock {}: {}", path, std::strerror(error));
            return nullptr;
        }
        // A file being taken over still names its old, ended holder for a moment.
        if (named) break;
        usleep(kPauseMicroseconds);
    }
    why = holder > 0 ? fmt::format("another Dead Mile (process {}) is playing on it", holder)
                     : std::string("another Dead Mile is playing on it");
    return nullptr;
}

// Closing drops the lock. The file stays, because removing it could let two processes lock
// different files of one name.
InstanceLock::~InstanceLock() { ::close(fd_); }

SessionStore openSessionStore(const std::string& path, Log& log) {
    SessionStore session;
    if (path == ":memory:") {
        session.store = SettingsStore::open(path, log);
        return session;
    }
    std::string why;
    session.lock = InstanceLock::acquire(path, why);
    if (!session.lock) {
        log.errorf("settings store {} is in use ({}); this game plays no run, so nothing it earns is lost", path,
                   why);
        session.store = SettingsStore::open(":memory:", log);
        session.store->addNotice(SessionStore::kAlreadyRunning);
        session.anotherGameRuns = true;
        return session;
    }
    session.store = SettingsStore::open(path, log);
    return session;
}

}  // namespace core
