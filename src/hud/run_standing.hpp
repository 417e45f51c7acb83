#pragma once
// The score card's line on where the run stands among the runs kept:
// "3rd best of 41 runs".
#include "core/store/settings_store.hpp"

#include <string>

// 1 → "1st", 12 → "12th", 22 → "22nd", 111 → "111th".
std::string placeOrdinal(int place);
// Empty when no run is kept (the run's row was refused).
std::string standingLine(const core::SettingsStore::RunStanding& standing);
