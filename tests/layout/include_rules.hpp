#pragma once
// The include rules of src/include_rules.txt and the check of a source tree
// against them. Each problem is one line naming the file, the line and the edge.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layout {

struct IncludeRules {
    std::map<std::pair<std::string, std::string>, int> edges;  // (from folder, to folder) -> its line
    std::set<std::string> publicCoreHeaders;                   // "core/area/name.hpp"
    std::map<std::string, int> coreLayers;                     // core area -> its layer, 0 the lowest
};

// Lines that are not a rule, a comment or blank are reported in `problems`,
// and so is each edge that closes a circle of game folders.
IncludeRules parseIncludeRules(const std::string& text, const std::string& file, std::vector<std::string>& problems);

// Every .hpp and .cpp under `srcRoot`, whose first-level folders are the
// areas of the rules.
std::vector<std::string> checkIncludes(const std::filesystem::path& srcRoot, const IncludeRules& rules);

}  // namespace layout
