/*
 * Maps tag strings to integer ids and back through one shared table, where an id is the tag's
 * index in names.
 */
#include "core/objects/tag.hpp"

#include <unordered_map>
#include <vector>

namespace core {

namespace {
struct TagTable {
    std::vector<std::string> names{"Untagged"};
    std::unordered_map<std::string, TagId> ids{{"Untagged", kUntagged}};
};

TagTable& tags() {
    static TagTable table;
    return table;
}
}  // namespace

TagId internTag(std::string_view tag) {
    if (tag.empty()) return kUntagged;
    TagTable& t = tags();
    auto it = t.ids.find(std::string(tag));
    if (it != t.ids.end()) return it->second;
    // Entries are only appended, so ids stay fixed; the first new tag gets 1.
    TagId id = static_cast<TagId>(t.names.size());
    t.names.emplace_back(tag);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& tagName(TagId tag) {
    const TagTable& t = tags();
    // An id outside the table reads as "Untagged".
    return tag < t.names.size() ? t.names[tag] : t.names[kUntagged];
}

}  // namespace core
