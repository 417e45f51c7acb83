/*
 * Checks asset names before they become file paths, and quotes refused names for messages.
 */
#include "core/objects/asset_names.hpp"

#include <fmt/format.h>

namespace core {

namespace {
constexpr size_t kMaxNameLength = 200;

bool plainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
}  // namespace

// segmentStart is true until a folder or file name has its first character. As a template,
// "ui/menu" passes, while "/ui", "ui//menu" and "ui/" fail.
bool isPlainAssetName(std::string_view name, AssetNameKind kind) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    bool segmentStart = true;
    for (char c : name) {
        if (c == '/' && kind == AssetNameKind::Template && !segmentStart) {
            segmentStart = true;
            continue;
        }
        if (!plainCharacter(c)) return false;
        segmentStart = false;
    }
    return !segmentStart;  // no trailing '/'
}

// Quotes and backslashes are escaped too, so an escape cannot be confused with literal text: a
// newline becomes \x0a. Only the first 200 bytes are shown.
std::string quotedName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name.substr(0, kMaxNameLength)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') quoted += fmt::format("\\x{:02x}", byte);
        else quoted += c;
    }
    if (name.size() > kMaxNameLength) quoted += "...";
    return quoted + "\"";
}

}  // namespace core
