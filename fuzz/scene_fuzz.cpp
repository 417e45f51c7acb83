// A scene file: parse and compile it against the shipped templates, then build
// its objects and throw them away, as --check-assets does.
#include "fuzz_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core::World& world = fuzzing::FuzzWorld::instance().world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    auto scene = world.assets().parseScene("fuzz", text, errors);
    if (!scene) return 0;
    std::vector<std::unique_ptr<core::GameObject>> built;
    std::vector<core::GameObject*> roots;
    world.assets().build(world, scene->roots, scene->file, built, roots, errors);
    return 0;
}
