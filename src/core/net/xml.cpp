/*
 * Reads XML through pugixml, which the header only forward-declares. Xml owns the parsed tree,
 * while XmlNode is a bare node pointer that each method wraps in a pugi::xml_node again. A caller
 * parses first, then selects nodes by path and asks them for attributes, children or text. pugixml
 * treats a null node as empty, so calls on an invalid XmlNode give empty results.
 */
#include "core/net/xml.hpp"

#include <pugixml.hpp>

#include <charconv>
#include <fmt/format.h>

namespace core {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Comments and text are children too in pugixml, so only element nodes are compared. The first
// match in document order wins, and a null node means there is none.
pugi::xml_node childNamed(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && name == child.name()) return child;
    }
    return {};
}

}  // namespace

// from_chars takes '-' but not '+', so a leading plus is removed by hand, and "+-5" is then
// refused instead of read as -5. " +12 " gives 12, while "12x" stops before the end and "40000"
// overflows int16_t, so both give nullopt.
std::optional<int16_t> parseInt16(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    int16_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view XmlNode::name() const { return pugi::xml_node(node_).name(); }

std::optional<int16_t> XmlNode::attributeInt16(std::string_view attribute) const {
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) {
        if (attribute == a.name()) return parseInt16(a.value());
    }
    return std::nullopt;
}

// Unlike text(), this keeps the blanks around the content.
std::optional<std::string> XmlNode::childText(std::string_view child) const {
    pugi::xml_node found = childNamed(pugi::xml_node(node_), child);
    if (!found) return std::nullopt;
    return std::string(found.text().get());
}

std::optional<std::string> XmlNode::attribute(std::string_view attribute) const {
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) {
        if (attribute == a.name()) return std::string(a.value());
    }
    return std::nullopt;
}

XmlNode XmlNode::child(std::string_view name) const {
    return XmlNode(childNamed(pugi::xml_node(node_), name).internal_object());
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    std::vector<XmlNode> found;
    for (pugi::xml_node c : pugi::xml_node(node_).children()) {
        if (c.type() == pugi::node_element && name == c.name()) found.emplace_back(c.internal_object());
    }
    return found;
}

std::string XmlNode::text() const { return std::string(trimmed(pugi::xml_node(node_).text().get())); }

Xml::Xml() : document_(std::make_unique<pugi::xml_document>()) {}
// Defined here because unique_ptr needs the complete pugi::xml_document to destroy it.
Xml::~Xml() = default;
// The tree stays where it is on the heap, so node handles survive a move. The moved-from Xml has
// no document and must be assigned to before parse or select.
Xml::Xml(Xml&&) noexcept = default;
Xml& Xml::operator=(Xml&&) noexcept = default;

bool Xml::parse(std::string_view text) {
    error_.clear();
    // No DOCTYPE handling and no entities beyond the five predefined ones, so a
    // feed cannot make the parser fetch or expand anything.
    pugi::xml_parse_result result =
        document_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (result && !document_->document_element()) {
        document_->reset();
        error_ = "no document element";
        return false;
    }
    // pugixml can keep the part it read before the error, so the tree is dropped to leave the
    // document empty.
    if (!result) {
        document_->reset();
        error_ = fmt::format("{} at offset {}", result.description(), result.offset);
        return false;
    }
    return true;
}

// Walks one level per name. For "games/game", the level goes from the document to its games
// elements, then to all their game children. An empty path leaves only the document node, which
// the last filter drops.
std::vector<XmlNode> Xml::select(std::string_view path) const {
    std::vector<pugi::xml_node> level{*document_};
    while (!path.empty() && !level.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        std::vector<pugi::xml_node> next;
        for (pugi::xml_node parent : level) {
            for (pugi::xml_node child : parent.children()) {
                if (child.type() == pugi::node_element && step == child.name()) next.push_back(child);
            }
        }
        level = std::move(next);
    }
    std::vector<XmlNode> nodes;
    nodes.reserve(level.size());
    for (pugi::xml_node node : level) {
        if (node.type() == pugi::node_element) nodes.emplace_back(node.internal_object());
    }
    return nodes;
}

}  // namespace core
