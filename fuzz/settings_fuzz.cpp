// A --settings file: parse it and read the keys the game reads.
#include "core/platform/app_settings.hpp"
#include "core/platform/log.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::Log log;
    core::AppSettings settings;
    settings.parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", log);
    for (const char* key : {"bundleIdentifier", "storePageUrl", "privacyPageUrl", "socialPageUrl"}) (void)settings.get(key);
    return 0;
}
