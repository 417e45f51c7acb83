#include "hud/run_standing.hpp"

#include <fmt/format.h>

std::string placeOrdinal(int place) {
    const int lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return fmt::format("{}{}", place, suffix);
}

std::string standingLine(const core::SettingsStore::RunStanding& standing) {
    if (standing.of <= 0) return {};
    const char* runs = standing.of == 1 ? "run" : "runs";
    return fmt::format("{} best of {} {}", placeOrdinal(standing.place), standing.of, runs);
}
