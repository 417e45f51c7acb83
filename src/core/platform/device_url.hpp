#pragma once
// Store and web links opened in the player's browser. Addresses come from settings
// and feeds, so each one is checked before it reaches another program.
#include <string>
#include <string_view>

namespace core {

class Log;

inline constexpr size_t kMaxBrowserUrlLength = 2048;

// Empty when the address may be opened, otherwise why not: an http or https
// address with a host and no user part, at most 2048 bytes, no control characters.
std::string browserUrlRefusal(std::string_view address);
inline bool isBrowserUrl(std::string_view address) { return browserUrlRefusal(address).empty(); }

struct BrowserOptions {
    bool headless = false;              // log the address instead of opening it
    std::string program = "xdg-open";  // found on PATH; started without a shell
};

// Opens a checked address; a refused one gets one log line. Returns whether
// the address was accepted and handed on (or logged, headless).
bool openBrowserUrl(std::string_view address, Log& log, const BrowserOptions& options = {});

}  // namespace core
