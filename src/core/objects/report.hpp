#pragma once
// Sections that parts of the game add to the --report file at exit.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace core {

class World;

void registerReportSection(std::string name, std::function<void(World&, nlohmann::json&)> fill);
void fillReportSections(World& world, nlohmann::json& report);

#define DM_REPORT_CONCAT_INNER(a, b) a##b
#define DM_REPORT_CONCAT(a, b) DM_REPORT_CONCAT_INNER(a, b)
#define DM_REGISTER_REPORT_SECTION(name, fill) \
    [[maybe_unused]] static const bool DM_REPORT_CONCAT(dm_report_, __COUNTER__) = (::core::registerReportSection(name, fill), true)

}  // namespace core
