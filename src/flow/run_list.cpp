#include "flow/run_list.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <numeric>

namespace flow {

namespace {

// The display face draws capitals only, so a name from the save shows in
// them, its joined words ("VintageCutlass", "out_of_fuel") apart.
std::string shown(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += c == '_' ? ' ' : static_cast<char>(std::toupper(c));
    }
    return out;
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The modes as the main menu names them.
std::string modeName(const std::string& mode) {
    if (mode == "car") return "CAR RUN";
    if (mode == "bike") return "BIKE CLASSIC";
    if (mode == "missions") return "MISSIONS";
    return shown(mode);
}

// How runs end, as the score cards put it.
std::string endingName(const std::string& ending) {
    if (ending == "crash") return "CRASHED";
    if (ending == "zombies") return "OVERRUN";
    return shown(ending);
}

std::string localTime(std::int64_t unixSeconds) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "?";
    return fmt::format("{} {} {} {:02}:{:02}", local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                       local.tm_hour, local.tm_min);
}

std::string grouped(long long value) {
    const std::string digits = std::to_string(value);
    const size_t sign = value < 0 ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::vector<size_t> orderRuns(std::span<const core::RunRow> rows, RunOrder order) {
    std::vector<size_t> at(rows.size());
    std::iota(at.begin(), at.end(), size_t{0});
    if (order == RunOrder::BestFirst) {
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return rows[a].distance > rows[b].distance; });
    } else {
        std::reverse(at.begin(), at.end());
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return rows[a].endedAt > rows[b].endedAt; });
    }
    return at;
}

std::string roadName(std::span<const RoadName> roads, const std::string& scene) {
    for (const RoadName& road : roads)
        if (sameName(road.scene, scene)) return road.name;
    return shown(scene);
}

std::string metres(float distance) {
    // Past a billion metres the save is wrong; it still prints.
    return grouped(distance > 0 ? static_cast<long long>(std::min(distance, 1e12f)) : 0) + " M";
}

RunLine describeRun(const core::RunRow& row, std::span<const RoadName> roads) {
    RunLine line;
    line.road = roadName(roads, row.scene) + (row.mode.empty() ? "" : " · " + modeName(row.mode));
    line.distance = metres(row.distance);
    line.ride = shown(row.ride.empty() ? row.era : row.ride);
    line.tally = fmt::format("{} {} · ${}", grouped(row.kills), row.kills == 1 ? "KILL" : "KILLS", grouped(row.cashBanked));
    line.when = localTime(row.endedAt);
    line.ending = endingName(row.ending);
    return line;
}

}  // namespace flow
