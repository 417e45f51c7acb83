#pragma once
// Absolute web addresses read strictly, by our own rules rather than a
// library's: what passes here reads the same to a browser and to the log.
#include <string>
#include <string_view>

namespace core {

struct WebAddress {
    std::string refusal;  // empty when the text is an address
    std::string scheme;   // lower case
    std::string host;     // lower case; an IPv6 literal keeps its brackets
    bool hasUser = false;
};

// "scheme://[user@]host[:port][/path][?query][#fragment]"; spaces and control
// characters are refused anywhere.
WebAddress readWebAddress(std::string_view text);

}  // namespace core
