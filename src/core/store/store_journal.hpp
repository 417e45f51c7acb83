#pragma once
// Writes the save could not take yet, appended (and synced) to a small file
// beside it, so a sitting that ends before the save is reachable (a kill, a
// lock or a full disk that outlasts the game) loses none of them. The next
// store to reach the save lands them before anything reads it.
//
// Landing and removing the file cannot be one step, so the save notes which
// journal (its token) and how many of its batches it has taken, in the same
// transaction as the batches; a journal found again after that is not landed
// twice.
#include "core/store/store_changes.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The keys under which the save notes the journal it has taken; the game never
// sees them.
inline constexpr std::string_view kJournalTokenKey = "store.journal";
inline constexpr std::string_view kJournalCountKey = "store.journal.batches";

struct JournalContents {
    int token = 0;
    // Complete batches in order; a batch cut short by a crash is left out.
    std::vector<Batch> batches;
};

// Reads journal text; false with `why` (naming the line) when it is not one.
bool parseJournal(std::string_view text, JournalContents& contents, std::string& why);
// The text of a journal's first line, and of one batch.
std::string journalHeader(int token);
std::string journalBatch(const Batch& batch);

class StoreJournal {
public:
    explicit StoreJournal(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // 0 while this store has no journal of its own on disk.
    int token() const { return token_; }
    int count() const { return count_; }

    // Takes on a journal left by an earlier sitting: later batches go after its own.
    void adopt(int token, int count);
    // Appends the batches that are not in the journal yet and syncs the file;
    // the first one starts a new journal. False with `why` when the file
    // cannot take them (they stay unjournaled and are tried again).
    bool append(std::vector<Batch>& queue, std::string& why);
    // Once the save holds every journaled batch.
    void remove();

private:
    std::string path_;
    int token_ = 0;
    int count_ = 0;
};

}  // namespace core
