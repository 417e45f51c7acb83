/*
 * Tests addresses and fills address patterns as plain text, without taking host or path apart. The
 * two public functions keep no state and do not call each other, so a filled address is checked
 * only if the caller passes it on to fetchAddressRefusal.
 */
#include "ads/ad_address.hpp"

#include <fmt/format.h>

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string percentEncoded(std::string_view value) {
    std::string out;
    for (char c : value) {
        // The unsigned cast keeps bytes above 0x7F to two hex digits; a blank becomes %20.
        if (isUnreserved(c)) out += c;
        else out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    // A bare ".." would still be a path step once the server decodes nothing.
    if (out == "." || out == "..") out = fmt::format("%2E{}", out.substr(1));
    return out;
}

}  // namespace

std::string fetchAddressRefusal(std::string_view address) {
    if (address.empty()) return "no address";
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "address has blanks or control characters";
    if (startsWith(address, "https://") || startsWith(address, "http://") || startsWith(address, "asset:")) return {};
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos) return "address has no scheme";
    return fmt::format("address scheme \"{}:\" is not allowed", address.substr(0, colon));
}

std::string fillAddress(std::string_view pattern,
                        const std::vector<std::pair<std::string_view, std::string_view>>& values) {
    std::string out(pattern);
    for (const auto& [name, value] : values) {
        // Doubled braces are literal ones in fmt, so the name id gives "{id}".
        const std::string placeholder = fmt::format("{{{}}}", name);
        const std::string encoded = percentEncoded(value);
        // The search resumes after the inserted text. Braces in a value are encoded too, so no
        // value can form a placeholder for a later pair.
        for (size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + encoded.size()))
            out.replace(at, placeholder.size(), encoded);
    }
    return out;
}
