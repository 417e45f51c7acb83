/*
 * Keeps two processes off one save by holding an flock on a side file while an InstanceLock lives,
 * and picks the store a session plays on. The lock is taken before the store is opened; without it
 * the session gets an in-memory store.
 */
#include "core/store/instance_lock.hpp"

#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace core {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& storePath, std::string& why) {
    const std::string path = storePath + ".lock";
    // Opened without O_TRUNC, which would wipe the holder's id before the lock is tried. O_CLOEXEC
    // keeps a program started by exec from inheriting the descriptor, and the lock with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread may overwrite errno.
        const int error = errno;
        char holder[32] = {};
        const ssize_t got = pread(fd, holder, sizeof holder - 1, 0);
        const std::string pid = got > 0 ? std::string(holder, static_cast<size_t>(got)) : std::string("?");
        why = error == EWOULDBLOCK ? fmt::format("another Dead Mile (process {}) is playing on it", pid)
                                   : fmt::format("cannot lock {}: {}", path, std::strerror(error));
        ::close(fd);
        return nullptr;
    }
    // The holder's process id, for the line a second game prints.
    const std::string pid = std::to_string(getpid());
    // The lock holds without the note; only that message would lose its number.
    [[maybe_unused]] const bool noted =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

// Closing drops the lock. The file stays, because removing it could let two processes lock
// different files of one name.
InstanceLock::~InstanceLock() { ::close(fd_); }

SessionStore openSessionStore(const std::string& path, Log& log) {
    SessionStore session;
    // An in-memory store is private to the process, so there is nothing to lock.
    if (path == ":memory:") {
        session.store = SettingsStore::open(path, log);
        return session;
    }
    std::string why;
    session.lock = InstanceLock::acquire(path, why);
    if (!session.lock) {
        log.errorf("settings store {} is in use ({}); this game plays on a throwaway store and keeps nothing", path,
                   why);
        session.store = SettingsStore::open(":memory:", log);
        return session;
    }
    // `store` is declared after `lock`, so it is destroyed first and its last writes happen under
    // the lock.
    session.store = SettingsStore::open(path, log);
    return session;
}

}  // namespace core
