// A template file found in the asset folder: read it by name, compile it (with
// any templates it uses from the same folder) and build one copy.
#include "fuzz_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/prefab.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("dm-template-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        return dir;
    }();
    std::ofstream(folder / "prefabs/fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    fuzzing::FuzzWorld& shared = fuzzing::FuzzWorld::instance();
    // A fresh folder reader each time: templates are cached by name.
    core::Assets assets(folder.string(), shared.log, shared.world);
    core::LoadContext ctx(&assets, "fuzz");
    const core::PrefabAsset* prefab = assets.prefab("fuzz", ctx);
    if (!prefab) return 0;
    core::ObjectPlan use;
    use.prefab = prefab;
    std::vector<std::unique_ptr<core::GameObject>> built;
    std::vector<core::GameObject*> roots;
    std::vector<std::string> errors;
    assets.build(shared.world, {use}, prefab->file, built, roots, errors);
    return 0;
}
