/*
 * Finds the data folder from the running program's real path, with a relative path as the last
 * resort.
 */
#include "core/platform/asset_location.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace core {

std::string defaultAssetDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return "assets";
    const fs::path dir = program.parent_path();
    const std::array candidates{dir / "assets", dir.parent_path() / "assets",
                                dir.parent_path() / "share" / "dead-mile" / "assets"};
    // The order decides when several qualify. A failed check sets error instead of throwing, and
    // the search moves on.
    for (const fs::path& candidate : candidates)
        if (fs::exists(candidate / "build.json", error)) return candidate.lexically_normal().string();
    return "assets";
}

}  // namespace core
