/*
 * Creates its own folder under the system's temporary directory, writes a first build.json and
 * passes the path to a world through options(). The tree is deleted with the object, so declare it
 * before the world that reads from it.
 */
#pragma once
// A throwaway asset folder (build list, scenes, templates) removed with the fixture.
#include "core/objects/world.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testing_support {

struct AssetFolder {
    explicit AssetFolder(const std::string& buildList = R"({"scenes": []})") {
        // The process id separates parallel test runs, the counter several folders within one.
        root = std::filesystem::temp_directory_path() /
               ("dm-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "prefabs");
        write("build.json", buildList);
    }
    ~AssetFolder() { std::filesystem::remove_all(root); }
    // A copy would share the path, and the first destructor would delete the folder under the
    // other.
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    // Writes a file below the folder, creating its directories.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before returning.
        std::ofstream(root / relative) << text;
    }
    core::WorldOptions options() const {
        core::WorldOptions o;
        o.assetDir = root.string();
        return o;
    }

    std::filesystem::path root;
    inline static int counter = 0;
};

}  // namespace testing_support
