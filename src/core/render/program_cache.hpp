#pragma once
// Linked GL programs kept on disk between runs. A start that finds all of its
// programs never wakes the driver's shader compiler, whose built-in library
// alone holds ~6 MB for the rest of the run. Only a cache: anything missing,
// stale or damaged is linked from the sources again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// What the driver hands back for a linked program.
struct ProgramBinary {
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};

class ProgramCache {
public:
    // An empty folder keeps nothing.
    explicit ProgramCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/dead-mile/programs, else ~/.cache/dead-mile/programs; empty without either.
    static std::filesystem::path defaultFolder();

    // A key has a few places: drivers alike in name may still refuse each
    // other's binaries (Mesa's differ with the CPUs the game may run on), and
    // each keeps its own instead of overwriting the other's.
    static constexpr int kPlaces = 4;

    bool keeps() const { return !folder_.empty(); }
    // The binary kept in this place under exactly this key (the driver and the program's sources).
    std::optional<ProgramBinary> find(std::string_view key, int place) const;
    // Best effort: a folder that cannot be written only means linking again next time.
    void keep(std::string_view key, int place, const ProgramBinary& binary) const;

private:
    std::filesystem::path fileFor(std::string_view key, int place) const;
    std::filesystem::path folder_;
};

}  // namespace core
