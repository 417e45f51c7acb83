#pragma once
// XML documents as the feeds use them: parse, select by a simple path, read
// 16-bit attributes and the text of a named child. pugixml stays in the .cpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace core {

// A handle into an `Xml` document; valid while the document lives and is not re-parsed.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}

    bool valid() const { return node_ != nullptr; }
    std::string_view name() const;

    // The attribute as a signed 16-bit decimal integer (optional sign, surrounding
    // blanks allowed); empty when missing, not a number or out of range.
    std::optional<int16_t> attributeInt16(std::string_view attribute) const;

    // The text of the first child element of that name; empty when there is no
    // such child, "" for a child without text.
    std::optional<std::string> childText(std::string_view child) const;

    // For documents read by hand rather than by path (ad responses).
    std::optional<std::string> attribute(std::string_view attribute) const;
    XmlNode child(std::string_view name) const;  // the first child element of that name
    std::vector<XmlNode> children(std::string_view name) const;
    std::string text() const;  // blanks around it removed

private:
    pugi::xml_node_struct* node_ = nullptr;
};

class Xml {
public:
    Xml();
    ~Xml();
    Xml(Xml&&) noexcept;
    Xml& operator=(Xml&&) noexcept;

    // Replaces the document; on failure the document is empty and `error()` says why.
    bool parse(std::string_view text);
    const std::string& error() const { return error_; }

    // Elements reached by names separated by '/', from the document: "games/game"
    // gives every `game` child of the `games` document element, in document order.
    std::vector<XmlNode> select(std::string_view path) const;

private:
    std::unique_ptr<pugi::xml_document> document_;
    std::string error_;
};

// Signed 16-bit decimal, as the feeds write their ids.
std::optional<int16_t> parseInt16(std::string_view text);

}  // namespace core
