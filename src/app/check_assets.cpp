/*
 * Builds the game's scenes and prefab templates one after another and prints what is wrong with
 * them to stderr. checkAssets() loads each asset, buildAndCheck() turns it into objects, and
 * checkSceneLoads() compares the scenes those objects would load with the build list. Errors
 * collect in one list per asset, and the result is the number of refusals, zero when all is well.
 */
#include "app/check_assets.hpp"

#include "app/scene_loads.hpp"
#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <fmt/format.h>

namespace app {

namespace {
std::string pathOf(const core::GameObject& object) {
    // Names are put in front while walking up to the root, so Wheel under Car under Road becomes
    // "Road/Car/Wheel".
    std::string path = object.name;
    for (const core::Transform* t = object.transform.parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Every scene a component of the file loads must be in the build list; a
// load by position is checked only where the file's own position is known.
void checkSceneLoads(core::World& world, const std::vector<std::unique_ptr<core::GameObject>>& built,
                     const std::string& file, int ownPosition, std::vector<std::string>& errors) {
    core::Assets& assets = world.assets();
    const int count = static_cast<int>(assets.buildScenes().size());
    std::vector<SceneLoad> loads;
    for (const auto& object : built) {
        for (const auto& component : object->components()) {
            loads.clear();
            sceneLoadsOf(*component, loads);
            for (const SceneLoad& load : loads) {
                const std::string where = fmt::format("{}: {}: {}", file, pathOf(*object), component->classInfo().name);
                // A name takes precedence: once one is given, the position is not looked at.
                if (!load.name.empty()) {
                    if (assets.sceneIndex(load.name) < 0)
                        errors.push_back(fmt::format("{}: loads scene \"{}\", which is not in the build list", where, load.name));
                    continue;
                }
                int position = load.position;
                // "The scene after this one" has no meaning for a template or a scene outside the
                // build list, both of which come with -1, so it is skipped.
                if (load.afterOwn) {
                    if (ownPosition < 0) continue;
                    position = ownPosition + 1;
                }
                // Positions count from zero: in a list of five, the scene at 4 that loads the next
                // one asks for 5 and is reported.
                if (position < 0 || position >= count)
                    errors.push_back(fmt::format("{}: loads build position {}, but the build list has {} scenes", where,
                                                 position, count));
            }
        }
    }
}

// The built objects belong to the local list and are destroyed on return, so nothing from one
// asset is left for the next. Callers ignore the result and judge by errors.
bool buildAndCheck(core::World& world, const std::vector<core::ObjectPlan>& roots, const std::string& file,
                   int ownPosition, std::vector<std::string>& errors) {
    std::vector<std::unique_ptr<core::GameObject>> built;
    std::vector<core::GameObject*> rootObjects;
    if (!world.assets().build(world, roots, file, built, rootObjects, errors)) return false;
    checkSceneLoads(world, built, file, ownPosition, errors);
    return true;
}
}  // namespace

int checkAssets(core::World& world) {
    core::Assets& assets = world.assets();
    int failed = 0;
    // An asset adds one to the count however many errors it has.
    auto report = [&](const std::string& what, const std::vector<std::string>& errors) {
        if (errors.empty()) return;
        ++failed;
        for (auto& e : errors) fmt::print(stderr, "{}\n", e);
        fmt::print(stderr, "{}: refused\n", what);
    };
    // An empty build list is a failure in itself; the loops below would not notice it.
    if (assets.buildScenes().empty()) report("build.json", {"build.json: lists no scenes"});
    // The build list, then scene files outside it (tools, the sandbox).
    std::vector<std::string> scenes = assets.buildScenes();
    // Scenes already in the build list are left out here, so none of them is checked twice.
    for (const std::string& name : assets.sceneFileNames())
        if (assets.sceneIndex(name) < 0) scenes.push_back(name);
    for (const std::string& name : scenes) {
        std::vector<std::string> errors;
        auto scene = assets.scene(name, errors);
        if (scene) buildAndCheck(world, scene->roots, scene->file, assets.sceneIndex(name), errors);
        report("scene " + name, errors);
    }
    size_t templates = 0;
    for (const std::string& name : assets.prefabNames()) {
        std::vector<std::string> errors;
        core::LoadContext ctx(&assets, "prefabs/" + name + ".json");
        const core::PrefabAsset* prefab = assets.prefab(name, ctx);
        errors = ctx.errors;
        if (prefab) {
            // A template is built through a plan that names just the prefab, which lets it share
            // buildAndCheck() with the scenes.
            core::ObjectPlan instance;
            instance.prefab = prefab;
            buildAndCheck(world, {instance}, prefab->file, -1, errors);
        }
        report("template " + name, errors);
        ++templates;
    }
    if (failed == 0) fmt::print("check-assets: {} scenes and {} templates load cleanly\n", scenes.size(), templates);
    return failed;
}

}  // namespace app
