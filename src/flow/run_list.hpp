#pragma once
// The list of the runs screen: the order the runs are shown in and what a
// row says of each, free of any object so tests read them from a table.
#include "core/store/run_row.hpp"

#include <span>
#include <string>
#include <vector>

namespace flow {

enum class RunOrder { NewestFirst, BestFirst };

// Positions in `rows` (oldest first, as the store keeps them) in the order
// shown. Best first: the longer run first, and of equal ones the earlier,
// which got there first. Newest first: the later end first, and of equal
// ends the one kept later.
std::vector<size_t> orderRuns(std::span<const core::RunRow> rows, RunOrder order);

// A road's scene and the name the road selector shows for it.
struct RoadName {
    std::string scene;
    std::string name;
};

struct RunLine {
    std::string road;      // and the mode: "HIGHWAY · CAR RUN"
    std::string distance;  // "1,234 M"
    std::string ride;      // the vehicle or bike
    std::string tally;     // "12 KILLS · $340"
    std::string when;      // local time: "2 JAN 2027 21:14"
    std::string ending;    // "CRASHED"
};

// The road's shown name, or the scene's own when no road has it; scene names
// are matched as scene loading matches them, without regard to case.
std::string roadName(std::span<const RoadName> roads, const std::string& scene);

RunLine describeRun(const core::RunRow& row, std::span<const RoadName> roads);

// Whole metres with thousands separated: "12,345 M".
std::string metres(float distance);

}  // namespace flow
