#include "hud/run_row_report.hpp"

nlohmann::json runRowReport(const core::RunRow& row) {
    return {{"endedAt", row.endedAt}, {"era", row.era},     {"scene", row.scene},
            {"mode", row.mode},       {"ride", row.ride},   {"distance", row.distance},
            {"kills", row.kills},     {"cashBanked", row.cashBanked}, {"ending", row.ending}};
}
