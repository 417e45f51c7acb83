/*
 * Collects named JSON writers registered from elsewhere and runs them against a World, giving each
 * a fresh object stored in the report under its name.
 */
#include "core/objects/report.hpp"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace core {

namespace {
struct Section {
    std::string name;
    std::function<void(World&, nlohmann::json&)> fill;
};

std::vector<Section>& sections() {
    // Built on first use, so static initialisers in other files can register in whatever order
    // they run.
    static std::vector<Section> all;
    return all;
}
}  // namespace

void registerReportSection(std::string name, std::function<void(World&, nlohmann::json&)> fill) {
    sections().push_back({std::move(name), std::move(fill)});
}

void fillReportSections(World& world, nlohmann::json& report) {
    for (auto& s : sections()) {
        nlohmann::json section = nlohmann::json::object();
        s.fill(world, section);
        report[s.name] = std::move(section);
    }
}

}  // namespace core
