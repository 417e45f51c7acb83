#include "core/platform/device_url.hpp"

#include "core/platform/log.hpp"
#include "core/platform/web_address.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace core {

namespace {

// Taking the byte as unsigned keeps UTF-8 bytes from 0x80 up from turning negative and counting as
// control characters.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// For log lines only: never echo control characters or a whole 2 KiB address.
std::string printable(std::string_view address) {
    constexpr size_t kShown = 200;
    std::string shown(address.substr(0, kShown));
    std::replace_if(shown.begin(), shown.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }, '?');
    if (address.size() > kShown) shown += "...";
    return shown;
}

std::string findProgram(const std::string& program) {
    // A name with a slash is a path already and skips the PATH search.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // An empty PATH entry means the working directory: "/a::/b" tries /a, then ., then /b.
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return "";
        dirs.remove_prefix(colon + 1);
    }
}

// The launcher stays our child so its exit status tells whether a browser
// took the address; checkLaunch reaps it. Only async-signal-safe calls happen
// between fork and exec.
pid_t spawn(const std::string& program, const std::string& argument) {
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = fork();
    if (child == 0) {
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    return child;
}

}  // namespace

std::string browserUrlRefusal(std::string_view address) {
    if (address.empty()) return "empty address";
    if (address.size() > kMaxBrowserUrlLength) return "longer than 2048 bytes";
    if (std::any_of(address.begin(), address.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return "control character";
    if (address.front() == '-') return "leading dash";

    const WebAddress url = readWebAddress(address);
    if (!url.refusal.empty()) return "not an address: " + url.refusal;
    if (url.scheme != "http" && url.scheme != "https") return "not http or https";
    if (url.hasUser) return "user part";
    return "";
}

std::optional<BrowserLaunch> openBrowserUrl(std::string_view address, Log& log, const BrowserOptions& options) {
    if (std::string refusal = browserUrlRefusal(address); !refusal.empty()) {
        log.warningf("open url refused ({}): {}", refusal, printable(address));
        return std::nullopt;
    }
    if (options.headless) {
        log.infof("open url: {}", address);
        return BrowserLaunch{};
    }
    std::string program = findProgram(options.program);
    if (program.empty()) {
        log.errorf("open url failed: {} not found", options.program);
        return std::nullopt;
    }
    const pid_t process = spawn(program, std::string(address));
    if (process < 0) {
        log.errorf("open url failed: cannot start {}", program);
        return std::nullopt;
    }
    return BrowserLaunch{process};
}

LaunchOutcome checkLaunch(const BrowserLaunch& launch, Log& log, bool wait) {
    if (launch.process < 0) return LaunchOutcome::Opened;
    int status = 0;
    pid_t ended = 0;
    do {
        ended = waitpid(launch.process, &status, wait ? 0 : WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return LaunchOutcome::Running;
    if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return LaunchOutcome::Opened;
    if (ended > 0 && WIFEXITED(status)) log.errorf("open url failed: the launcher gave up (status {})", WEXITSTATUS(status));
    else log.error("open url failed: the launcher did not finish");
    return LaunchOutcome::Failed;
}

}  // namespace core
