#pragma once
// The writes a store holds until its file takes them, and how each one changes
// a value. Shared by the store and by the journal that keeps them across a
// sitting that ends before the file could be written.
#include "core/store/run_row.hpp"
#include "core/store/settings_store.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

enum class StoredKind { Int, Float, Unreadable };

struct StoredValue {
    StoredKind kind = StoredKind::Unreadable;
    int intValue = 0;
    float floatValue = 0;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Mirror = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

// EraseAll empties the runs table as well as the values; AddRun keeps a run's row.
enum class ChangeOp { Set, Add, Spend, Raise, EraseAll, AddRun };

struct Change {
    ChangeOp op = ChangeOp::Set;
    std::string key;
    StoredValue value;  // Set: the value; Raise: the candidate float
    int amount = 0;     // Add: the delta; Spend: what is taken off
    IntBounds ints;
    FloatBounds floats;
    RunRow run;  // AddRun: the row
};

// The writes of one top-level call or one committed scope; they land together.
struct Batch {
    std::vector<Change> changes;
    uint64_t id = 0;
    // Place in the journal (0 first) once it has been written there; -1 before.
    int journalIndex = -1;
};

int readInt(const StoredValue* stored, const IntBounds& bounds);
float readFloat(const StoredValue* stored, const FloatBounds& bounds);
// What a change makes of the current value; false for a spend the value cannot cover.
bool changedValue(const Change& change, const StoredValue* current, StoredValue& result);
// A spend was checked when it was made; here it only takes its amount off.
void applyToMirror(Mirror& mirror, const Change& change);
// "TotalCoins+535", for the lines that name a write.
std::string describe(const Change& change);

}  // namespace core
