#include "app/check_assets.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <fmt/format.h>

namespace app {

namespace {
bool buildAndDiscard(core::World& world, const std::vector<core::ObjectPlan>& roots, const std::string& file,
                     std::vector<std::string>& errors) {
    std::vector<std::unique_ptr<core::GameObject>> built;
    std::vector<core::GameObject*> rootObjects;
    return world.assets().build(world, roots, file, built, rootObjects, errors);
}
}  // namespace

int checkAssets(core::World& world) {
    core::Assets& assets = world.assets();
    int failed = 0;
    auto report = [&](const std::string& what, const std::vector<std::string>& errors) {
        if (errors.empty()) return;
        ++failed;
        for (auto& e : errors) fmt::print(stderr, "{}\n", e);
        fmt::print(stderr, "{}: refused\n", what);
    };
    if (assets.buildScenes().empty()) report("build.json", {"build.json: lists no scenes"});
    // The build list, then scene files outside it (tools, the sandbox).
    std::vector<std::string> scenes = assets.buildScenes();
    for (const std::string& name : assets.sceneFileNames())
        if (assets.sceneIndex(name) < 0) scenes.push_back(name);
    for (const std::string& name : scenes) {
        std::vector<std::string> errors;
        auto scene = assets.scene(name, errors);
        if (scene) buildAndDiscard(world, scene->roots, scene->file, errors);
        report("scene " + name, errors);
    }
    size_t templates = 0;
    for (const std::string& name : assets.prefabNames()) {
        std::vector<std::string> errors;
        core::LoadContext ctx(&assets, "prefabs/" + name + ".json");
        const core::PrefabAsset* prefab = assets.prefab(name, ctx);
        errors = ctx.errors;
        if (prefab) {
            core::ObjectPlan instance;
            instance.prefab = prefab;
            buildAndDiscard(world, {instance}, prefab->file, errors);
        }
        report("template " + name, errors);
        ++templates;
    }
    if (failed == 0) fmt::print("check-assets: {} scenes and {} templates load cleanly\n", scenes.size(), templates);
    return failed;
}

}  // namespace app
