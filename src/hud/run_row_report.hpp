#pragma once
// A banked run's row as the --report file shows it, for either era; the
// file's row number is left out, as a row waiting for the file has none yet.
#include "core/store/run_row.hpp"

#include <nlohmann/json.hpp>

nlohmann::json runRowReport(const core::RunRow& row);
