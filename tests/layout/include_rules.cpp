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
    std::string area;    // below core/: "objects"; empty elsewhere
    bool header = false;
};

std::string coreAreaOf(const std::string& included) {
    const auto first = included.find('/');
    const auto second = included.find('/', first + 1);
    return second == std::string::npos ? std::string{} : included.substr(first + 1, second - first - 1);
}

std::string checkCoreLayers(const std::string& from, const std::string& to, const IncludeRules& rules) {
    if (from == to) return {};
    const auto fromLayer = rules.coreLayers.find(from);
    const auto toLayer = rules.coreLayers.find(to);
    const std::string edge = "core/" + from + " -> core/" + to + ": ";
    if (fromLayer == rules.coreLayers.end()) return edge + "core/" + from + " is in no layer (add it to include_rules.txt)";
    if (toLayer == rules.coreLayers.end()) return edge + "core/" + to + " is in no layer (add it to include_rules.txt)";
    if (toLayer->second < fromLayer->second) return {};
    if (toLayer->second == fromLayer->second) return edge + "areas of one layer do not include each other";
    return edge + "runs up the core layers (" + to + " is above " + from + " in include_rules.txt)";
}

// The path from `from` back to `to` along the allowed edges, if there is one.
bool findPath(const std::string& from, const std::string& to, const IncludeRules& rules,
              std::set<std::string>& seen, std::vector<std::string>& path) {
    path.push_back(from);
    if (from == to) return true;
    if (seen.insert(from).second)
        for (const auto& [edge, line] : rules.edges)
            if (edge.first == from && findPath(edge.second, to, rules, seen, path)) return true;
    path.pop_back();
    return false;
}

void reportCircles(const IncludeRules& rules, const std::string& file, std::vector<std::string>& problems) {
    // Each circle once, at the last of its edges in the file: the one that closed it.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> byLine;
    for (const auto& [edge, line] : rules.edges) byLine.emplace_back(line, edge);
    std::sort(byLine.rbegin(), byLine.rend());
    std::set<std::set<std::string>> reported;
    for (const auto& [line, edge] : byLine) {
        std::set<std::string> seen;
        std::vector<std::string> path;
        if (!findPath(edge.second, edge.first, rules, seen, path)) continue;
        if (!reported.insert({path.begin(), path.end()}).second) continue;
        std::string circle = edge.first;
        for (const std::string& folder : path) circle += " -> " + folder;
        problems.push_back(file + ":" + std::to_string(line) + ": " + edge.first + " -> " + edge.second +
                           " closes a circle: " + circle);
    }
}

// Where a problem is reported, and what the rule says about one include.
std::string checkOne(const Source& source, const std::string& included, const IncludeRules& rules) {
    const auto slash = included.find('/');
    if (slash == std::string::npos) return {};
    const std::string target = included.substr(0, slash);
    if (source.folder == "app") return {};
    if (source.folder == "core" && target == "core") return checkCoreLayers(source.area, coreAreaOf(included), rules);
    if (target == source.folder) return {};
    if (source.folder == "core")
        return "core -> " + target + ": core includes no game header";
    if (target == "core") {
        if (rules.publicCoreHeaders.count(included)) return {};
        return source.folder + " -> " + included + ": not a public core header (listed as \"public\" in include_rules.txt)";
    }
    if (rules.edges.count({source.folder, target})) return {};
    return source.folder + " -> " + target + ": not an allowed edge (add it to include_rules.txt with its reason)";
}

}  // namespace

IncludeRules parseIncludeRules(const std::string& text, const std::string& file, std::vector<std::string>& problems) {
    static const std::regex edge(R"(^([a-z_]+) -> ([a-z_]+): .+$)");
    static const std::regex publicHeader(R"(^public (core/[a-z_]+/[a-z_0-9]+\.hpp)$)");
    static const std::regex layer(R"(^layer ([a-z_]+(, [a-z_]+)*): .+$)");
    static const std::regex layerArea(R"([a-z_]+)");
    IncludeRules rules;
    int layers = 0;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string t = trim(line);
        std::smatch m;
        if (t.empty() || t[0] == '#') continue;
        if (std::regex_match(t, m, edge)) rules.edges.emplace(std::pair{m[1].str(), m[2].str()}, number);
        else if (std::regex_match(t, m, publicHeader)) rules.publicCoreHeaders.insert(m[1]);
        else if (std::regex_match(t, m, layer)) {
            const std::string areas = m[1];
            for (std::sregex_iterator a(areas.begin(), areas.end(), layerArea), end; a != end; ++a)
                rules.coreLayers.emplace(a->str(), layers);
            ++layers;
        } else
            problems.push_back(file + ":" + std::to_string(number) +
                               ": expected \"from -> to: why\", \"public core/area/name.hpp\" or \"layer area, ...: why\"");
    }
    reportCircles(rules, file, problems);
    return rules;
}

std::vector<std::string> checkIncludes(const fs::path& srcRoot, const IncludeRules& rules) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> problems;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot))
        if (entry.is_regular_file() && (entry.path().extension() == ".hpp" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const fs::path relative = fs::relative(path, srcRoot);
        if (relative.begin() == std::prev(relative.end())) continue;  // files at the top of src/
        const std::string folder = relative.begin()->string();
        Source source{(srcRoot.filename() / relative).generic_string(), folder,
                      folder == "core" ? coreAreaOf(relative.generic_string()) : std::string{},
                      path.extension() == ".hpp"};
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
            if (source.header && pastCode) problems.push_back(where + "include after code; includes go at the top");
            if (std::string problem = checkOne(source, m[1], rules); !problem.empty())
                problems.push_back(where + problem);
        }
    }
    return problems;
}

}  // namespace layout
