// A save file as found on disk: open it (setting a damaged one aside), read and write.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Chosen once per process; the process id keeps fuzzers running side by side out of each
    // other's files.
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("dm-store-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    // Emptied for each input, so that nothing an earlier store left beside its database can affect
    // this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "settings.db").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    core::Log log;
    auto store = core::SettingsStore::open(path, log);
    (void)store->getInt("TotalCoins", 0);
    (void)store->getFloat("BestDistance", 0);
    store->setInt("TotalCoins", store->getInt("TotalCoins", 0) + 1);
    store->save();
    return 0;
}
