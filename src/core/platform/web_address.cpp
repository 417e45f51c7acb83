#include "core/platform/web_address.hpp"

#include <algorithm>
#include <cctype>

namespace core {

namespace {

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Letters, digits, '-', '.', '_' and UTF-8 for a name given in another script.
// A backslash or sub-delimiter would be read as a path or a user by some readers.
bool isHostChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_' || u >= 0x80;
}

bool isIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

bool isUnsafe(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The host and an optional port, as they stand between "//" and the path.
std::string readHostAndPort(std::string_view part, WebAddress& address) {
    std::string_view host = part;
    std::string_view port;
    if (part.starts_with('[')) {
        const size_t close = part.find(']');
        if (close == std::string_view::npos) return "unclosed IPv6 host";
        host = part.substr(0, close + 1);
        if (host.size() == 2 || !std::all_of(host.begin() + 1, host.end() - 1, isIpv6Char)) return "bad IPv6 host";
        std::string_view rest = part.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return "bad host";
        if (!rest.empty()) port = rest.substr(1);
    } else {
        const size_t colon = part.find(':');
        if (colon != std::string_view::npos) {
            host = part.substr(0, colon);
            port = part.substr(colon + 1);
        }
        if (!std::all_of(host.begin(), host.end(), isHostChar)) return "bad host";
    }
    if (host.empty()) return "no host";
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (!port.empty() && std::stoi(std::string(port)) > 65535))
        return "bad port";
    address.host = lowered(host);
    return "";
}

}  // namespace

WebAddress readWebAddress(std::string_view text) {
    WebAddress address;
    if (std::any_of(text.begin(), text.end(), isUnsafe)) {
        address.refusal = "space or control character";
        return address;
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::all_of(text.begin(), text.begin() + colon, isSchemeChar)) {
        address.refusal = "no scheme";
        return address;
    }
    address.scheme = lowered(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) {
        address.refusal = "no host";
        return address;
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        address.hasUser = true;
        authority.remove_prefix(at + 1);
    }
    address.refusal = readHostAndPort(authority, address);
    return address;
}

}  // namespace core
