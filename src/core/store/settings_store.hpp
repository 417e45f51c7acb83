#pragma once
// Int and float values under string keys, kept in SQLite. Every write outside a
// transaction scope is committed (and synced) before the call returns when the
// file lets it, so a crash never loses an acknowledged write. A write the file
// refuses for now (locked by another program, disk full), or every write when
// the file could not be reached at all at start, stays queued in memory, in
// order, and in a journal beside the save (appended and synced), so neither a
// kill nor the end of the sitting loses it; the queue lands as soon as the file
// takes it, and a journal left by an earlier sitting lands before anything
// reads the save. No call waits on the file during play.
//
// Reads come from an in-memory mirror: what the file held when this store last
// read it, with the queued and open-scope writes on top. Counters change
// through addInt(), which adds to the value stored in the file inside the write
// transaction, so another process writing the same file loses nothing.
#include "core/store/run_row.hpp"

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Log;

// How a counter reads a stored value: a missing one, or one below `lowest`
// (which the game never writes), reads as the default; one above `highest`
// (a cap the game lowered, a hand edit) reads as the highest.
struct IntBounds {
    int defaultValue = 0;
    int lowest = INT_MIN;
    int highest = INT_MAX;
};

// A float reads as itself when finite and at least `lowest`, else as the default.
struct FloatBounds {
    float defaultValue = 0;
    float lowest = 0;
};

class SettingsStore {
public:
    // Writes inside a scope land together, in one transaction. A scope destroyed
    // without commit() undoes its writes. Nested scopes join the outer one: an
    // inner commit() hands its writes to the outer scope, an inner scope left
    // without commit() undoes only its own writes. Scopes end in reverse order
    // of creation.
    class Transaction {
    public:
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // False only when a spendInt() inside the scope was refused by the
        // file; the writes are undone then. Writes the file cannot take yet
        // stay queued and count as committed.
        bool commit();

    private:
        friend class SettingsStore;
        explicit Transaction(SettingsStore& store);

        SettingsStore& store_;
        int depth_ = 0;
        bool finished_ = false;
    };

    // Never null. A file at `path` that is not a readable SQLite database (or
    // fails its integrity check) is renamed aside to "<path>.damaged-<unix
    // time>" (with its -wal and -shm) and a fresh store is made in its place.
    // A file that cannot be reached now (locked, disk full) is played on as it
    // could be read, or from the defaults, and reached later. A readable
    // database that is not a save of this game, or one written by a newer
    // version, is left exactly as it was, with nothing created beside it; like
    // any path that cannot hold a store, it gives an in-memory store and an
    // error line. Call canUse() first to refuse such a path instead.
    // ":memory:" is a throwaway store. `log` must outlive the store.
    static std::unique_ptr<SettingsStore> open(const std::string& path, Log& log);

    // Whether a store can be kept at `path`; `why` says what is wrong when not.
    static bool canUse(const std::string& path, std::string& why);

    // settings.db in the user's preference folder; empty when there is none.
    static std::string defaultPath();

    // Tries the queued writes one last time, waiting a moment for a locked
    // file; what still cannot land stays in the journal for the next start.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The file the values are kept in; ":memory:" when they are not kept.
    const std::string& path() const { return path_; }

    // A missing key, or one stored with the other type, reads as `def`.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    int getInt(std::string_view key, const IntBounds& bounds) const;
    float getFloat(std::string_view key, const FloatBounds& bounds) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    // Not-a-number cannot be stored: it is refused with an error line.
    void setFloat(std::string_view key, float value);
    // Adds to the value as stored when the write lands (read as `bounds` says);
    // saturates instead of wrapping round. Returns the value as read now.
    int addInt(std::string_view key, int delta, const IntBounds& bounds = {});
    // Takes `amount` off a counter when it holds at least that much. False,
    // with nothing written, when the value read now is short; when the write
    // lands later and the stored value is short then, the whole scope it was
    // written in is refused and undone (another game spent the coins first).
    bool spendInt(std::string_view key, int amount, const IntBounds& bounds = {});
    // Keeps the larger of the stored value and `value` (a best distance).
    void raiseFloat(std::string_view key, float value, const FloatBounds& bounds = {});
    void deleteAll();

    // Keeps a finished run, a write like the others: queued and journaled
    // while the file refuses, and inside a transaction scope it lands with the
    // scope's other writes. The oldest rows go past kMaxRuns. A distance that
    // is not a number is refused with an error line. deleteAll() drops the runs too.
    void addRun(RunRow row);
    // The runs kept, oldest first, the ones not landed yet included (id 0).
    // Read from the file on each call: for a screen opening, not for a frame.
    std::vector<RunRow> runs() const;
    static constexpr int kMaxRuns = 10000;

    // Where a run of `distance` metres stands among the runs kept (itself
    // included once it is kept): 1 + how many went further, out of how many.
    struct RunStanding {
        int place = 1;
        int of = 0;
    };
    RunStanding standing(float distance) const;

    // Lands the queued writes (reaching the file first when it could not be
    // opened) if the file takes them now, without waiting on it; while it
    // refuses, tries again a quarter second later on `seconds`, a clock that
    // only moves forward. The world calls it every frame with its unscaled time.
    void retryPending(double seconds);
    // Writes acknowledged to the game that the file does not hold yet.
    bool hasUnsavedChanges() const;
    // False while the file could not be opened: nothing is being saved.
    bool reachesFile() const;
    // Why the file takes no writes now ("the disk is full", "another program
    // holds the save"); empty while it does.
    const std::string& trouble() const;

    // What the player is told on the first screen about the save (a damaged
    // one set aside, a newer one refused, another game on it); whoever adds a
    // line has logged what happened.
    const std::vector<std::string>& notices() const;
    void addNotice(std::string line);

    // Moves the log's contents into the main file. Writes are durable without
    // it; inside a transaction scope it does nothing.
    void save();

    [[nodiscard]] Transaction transaction();

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace core
