#pragma once
// Store and web links opened in the player's browser. Addresses come from settings
// and feeds, so each one is checked before it reaches another program.
#include <optional>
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

// The launcher started for an address; whether it managed is known once it ends.
struct BrowserLaunch {
    int process = -1;  // none: logged headless
};

// Opens a checked address; a refused one, or one no launcher could be started
// for, gets one log line and no launch.
std::optional<BrowserLaunch> openBrowserUrl(std::string_view address, Log& log, const BrowserOptions& options = {});

enum class LaunchOutcome { Running, Opened, Failed };
// Whether the launcher is still at work, handed the address on, or gave up
// (no browser to hand it to); `wait` blocks until it ends. A failure is logged.
LaunchOutcome checkLaunch(const BrowserLaunch& launch, Log& log, bool wait = false);

}  // namespace core
