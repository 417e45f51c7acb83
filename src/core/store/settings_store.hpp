#pragma once
// Int and float values under string keys, kept in SQLite. Every write outside a
// transaction scope is committed (and synced) before the call returns, so a crash
// never loses an acknowledged write. Reads come from an in-memory mirror of the
// table: they are far too frequent (every frame) to pay a database round trip.
// The mirror assumes this process is the store's only writer while it runs.
#include <memory>
#include <string>
#include <string_view>

namespace core {

class Log;

class SettingsStore {
public:
    // Writes inside a scope become durable together. A scope destroyed without
    // commit() undoes its writes. Nested scopes join the outer one: an inner
    // commit() hands its writes to the outer scope, an inner scope left without
    // commit() undoes only its own writes. Scopes end in reverse order of creation.
    class Transaction {
    public:
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // False when the writes could not be committed; they are undone then.
        bool commit();

    private:
        friend class SettingsStore;
        explicit Transaction(SettingsStore& store);

        SettingsStore& store_;
        int depth_ = 0;  // 0: the scope could not be opened
        bool finished_ = false;
    };

    // Never null. A damaged file at `path` is renamed aside to
    // "<path>.damaged-<unix time>" (with its -wal and -shm) and a fresh store is
    // made in its place. A path that cannot hold a store gives an in-memory store
    // and an error line; call canUse() first to refuse such a path instead.
    // ":memory:" is a throwaway store. `log` must outlive the store.
    static std::unique_ptr<SettingsStore> open(const std::string& path, Log& log);

    // Whether a store can be kept at `path`; `why` says what is wrong when not.
    static bool canUse(const std::string& path, std::string& why);

    // settings.db in the user's preference folder; empty when there is none.
    static std::string defaultPath();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A missing key, or one stored with the other type, reads as `def`.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void deleteAll();

    // Moves the log's contents into the main file. Writes are durable without
    // it; inside a transaction scope it does nothing.
    void save();

    [[nodiscard]] Transaction transaction();

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace core
