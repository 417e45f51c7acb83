// Every text in the scenes and templates that names a key follows the
// bindings: it carries a KeyHint, which rewrites it with the key bound now.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Words that only ever name a key on our screens ("LEFT" or "UP" also name directions).
const std::regex kKeyWords(R"(\b(SPACE|ESC|ESCAPE|ARROWS?|A ?/ ?D|1 ?- ?4)\b)", std::regex::icase);

bool holds(const nlohmann::json& components, std::string_view type) {
    for (const auto& c : components)
        if (c.is_object() && c.value("type", "") == type) return true;
    return false;
}

void collectUnhinted(const nlohmann::json& node, const std::string& file, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (auto it = node.find("components"); it != node.end() && it->is_array() && !holds(*it, "KeyHint"))
            for (const auto& c : *it) {
                const std::string type = c.is_object() ? c.value("type", "") : "";
                if ((type == "Text" || type == "TextMesh") && std::regex_search(c.value("text", ""), kKeyWords))
                    out.push_back(file + ": " + node.value("name", "?") + ": \"" + c.value("text", "") + "\"");
            }
        for (const auto& [key, value] : node.items()) collectUnhinted(value, file, out);
    } else if (node.is_array()) {
        for (const auto& value : node) collectUnhinted(value, file, out);
    }
}

TEST(KeyHintTexts, EveryTextThatNamesAKeyNamesTheKeyBoundNow) {
    std::vector<std::string> unhinted;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(DM_ASSET_DIR)) {
        const fs::path& path = entry.path();
        const std::string folder = path.parent_path().string();
        if (path.extension() != ".json" || (folder.find("/scenes") == std::string::npos &&
                                            folder.find("/prefabs") == std::string::npos))
            continue;
        std::ifstream in(path);
        collectUnhinted(nlohmann::json::parse(in), fs::relative(path, DM_ASSET_DIR).string(), unhinted);
        ++files;
    }
    EXPECT_GT(files, 10u) << "the scenes and templates were found";
    for (const std::string& text : unhinted) ADD_FAILURE() << text << " names a key but has no KeyHint";
}

}  // namespace
