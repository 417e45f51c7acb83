#pragma once
// A throwaway asset folder (build list, scenes, templates) removed with the fixture.
#include "core/objects/world.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testing_support {

struct AssetFolder {
    explicit AssetFolder(const std::string& buildList = R"({"scenes": []})") {
        // A fresh folder each time: a name from the pid alone can meet what a
        // killed run of an earlier test with the same pid left behind.
        std::string name = (std::filesystem::temp_directory_path() / "dm-assets-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::filesystem::filesystem_error("mkdtemp", name, std::error_code(errno, std::generic_category()));
        root = name;
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "prefabs");
        write("build.json", buildList);
    }
    ~AssetFolder() { std::filesystem::remove_all(root); }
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
};

}  // namespace testing_support
