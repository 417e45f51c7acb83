/*
 * Reads the include rules and checks a source tree against them, gathering every problem as a line
 * of text instead of stopping at the first. parseIncludeRules turns the rules text into allowed
 * folder edges and public core headers; checkIncludes then walks the tree, finds quoted includes
 * line by line and has checkOne judge each by the folders at its two ends. Files are read as plain
 * text, so an include in a disabled #if block counts too.
 */
#include "layout/include_rules.hpp"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layout {

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    // Without this return, npos would go to substr as the start and make it throw.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool isCodeLine(const std::string& line) {
    const std::string t = trim(line);
    return !t.empty() && t[0] != '#' && !t.starts_with("//") && !t.starts_with("/*") && !t.starts_with("*");
}

struct Source {
    std::string path;    // as shown: relative to the parent of srcRoot, "src/hud/x.cpp"
    std::string folder;  // "hud", "core"
    bool header = false;
};

// Where a problem is reported, and what the rule says about one include.
std::string checkOne(const Source& source, const std::string& included, const IncludeRules& rules) {
    const auto slash = included.find('/');
    // An include without a slash names no folder, so there is no edge to judge.
    if (slash == std::string::npos) return {};
    const std::string target = included.substr(0, slash);
    if (target == source.folder || source.folder == "app") return {};
    // Comes before the edge lookup, so no line in the rules can open an edge out of core.
    if (source.folder == "core")
        return "core -> " + target + ": core includes no game header";
    if (target == "core") {
        // Core is opened header by header; an edge naming core as its target would have no effect.
        if (rules.publicCoreHeaders.count(included)) return {};
        return source.folder + " -> " + included + ": not a public core header (listed as \"public\" in include_rules.txt)";
    }
    if (rules.edges.count({source.folder, target})) return {};
    return source.folder + " -> " + target + ": not an allowed edge (add it to include_rules.txt with its reason)";
}

}  // namespace

IncludeRules parseIncludeRules(const std::string& text, const std::string& file, std::vector<std::string>& problems) {
    // The pattern demands text after the colon, so an edge without a reason is reported as
    // malformed.
    static const std::regex edge(R"(^([a-z_]+) -> ([a-z_]+): .+$)");
    static const std::regex publicHeader(R"(^public (core/[a-z_]+/[a-z_0-9]+\.hpp)$)");
    IncludeRules rules;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string t = trim(line);
        std::smatch m;
        if (t.empty() || t[0] == '#') continue;
        if (std::regex_match(t, m, edge)) rules.edges.emplace(m[1], m[2]);
        else if (std::regex_match(t, m, publicHeader)) rules.publicCoreHeaders.insert(m[1]);
        else problems.push_back(file + ":" + std::to_string(number) + ": expected \"from -> to: why\" or \"public core/area/name.hpp\"");
    }
    return rules;
}

std::vector<std::string> checkIncludes(const fs::path& srcRoot, const IncludeRules& rules) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot))
        if (entry.is_regular_file() && (entry.path().extension() == ".hpp" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const fs::path relative = fs::relative(path, srcRoot);
        // The shown path starts with the last part of srcRoot, so srcRoot must not end in a slash,
        // which would make filename() empty.
        Source source{(srcRoot.filename() / relative).generic_string(), relative.begin()->string(),
                      path.extension() == ".hpp"};
        if (relative.begin() == std::prev(relative.end())) continue;  // files at the top of src/
        std::ifstream in(path);
        std::string line;
        bool pastCode = false;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) {
                pastCode = pastCode || isCodeLine(line);
                continue;
            }
            const std::string where = source.path + ":" + std::to_string(number) + ": ";
            // Applies to headers alone and is separate from the edge check, so one include can
            // give two problems.
            if (source.header && pastCode) problems.push_back(where + "include after code; includes go at the top");
            if (std::string problem = checkOne(source, m[1], rules); !problem.empty())
                problems.push_back(where + problem);
        }
    }
    return problems;
}

}  // namespace layout
