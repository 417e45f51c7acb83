#pragma once
// The include rules of src/include_rules.txt and the check of a source tree
// against them. Each problem is one line naming the file, the line and the edge.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layout {

struct IncludeRules {
    std::set<std::pair<std::string, std::string>> edges;  // (from folder, to folder)
    std::set<std::string> publicCoreHeaders;              // "core/area/name.hpp"
};

// Lines that are not a rule, a comment or blank are reported in `problems`.
IncludeRules parseIncludeRules(const std::string& text, const std::string& file, std::vector<std::string>& problems);

// Every .hpp and .cpp under `srcRoot`, whose first-level folders are the
// areas of the rules.
std::vector<std::string> checkIncludes(const std::filesystem::path& srcRoot, const IncludeRules& rules);

}  // namespace layout
