// Addresses handed to the browser: an accepted one must never carry what the
// launcher could take for an option or a second line.
#include "core/platform/device_url.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view address(reinterpret_cast<const char*>(data), size);
    if (!core::isBrowserUrl(address)) return 0;
    bool control = std::any_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || address.size() > core::kMaxBrowserUrlLength || address.front() == '-') __builtin_trap();
    std::string scheme(address.substr(0, address.find(':')));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") __builtin_trap();
    return 0;
}
