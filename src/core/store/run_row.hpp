#pragma once
// One finished run as the save keeps it, for the player's history of runs.
#include <cstdint>
#include <string>

namespace core {

struct RunRow {
    std::int64_t id = 0;       // the file's row number; 0 until it has landed
    std::int64_t endedAt = 0;  // unix seconds
    std::string era = {};      // "car" or "bike"
    std::string scene = {};    // the scene played, e.g. "highWayGameplay"
    std::string mode = {};     // the game mode: "car", "bike" or "missions"
    std::string ride = {};     // the vehicle or bike driven
    float distance = 0;        // metres
    int kills = 0;
    int cashBanked = 0;
    std::string ending = {};   // how it ended, e.g. "crash"

    bool operator==(const RunRow&) const = default;
};

}  // namespace core
