#pragma once
// The asset folder: the build list of scenes, scene files and templates.
#include "core/objects/scene_plan.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class GameObject;
class LoadContext;
class Log;
class World;

class Assets {
public:
    Assets(std::string root, Log& log, World& world);

    // The world whose systems field codecs may consult (sounds, fonts).
    World& world() const { return world_; }

    const std::string& root() const { return root_; }
    std::string path(std::string_view relative) const { return root_ + "/" + std::string(relative); }
    // False when the file is missing; unreadable or oversized files are also logged.
    bool readText(std::string_view relative, std::string& out) const;

    // The scenes of build.json, in build order.
    const std::vector<std::string>& buildScenes();
    int sceneIndex(std::string_view name);  // letter case ignored; -1 when unknown
    // Parsed and compiled; null with the errors filled in.
    std::shared_ptr<const SceneAsset> scene(std::string_view name, std::vector<std::string>& errors);
    std::shared_ptr<const SceneAsset> parseScene(std::string_view name, const std::string& text,
                                                 std::vector<std::string>& errors);

    // Cached after the first compile; null with errors added to the context.
    const PrefabAsset* prefab(std::string_view name, LoadContext& ctx);
    std::vector<std::string> prefabNames() const;
    // Every file under scenes/, without its extension.
    std::vector<std::string> sceneFileNames() const;

    // Builds the objects of a plan, unattached to the world, resolving the
    // file's references. Returns false with errors when anything does not fit.
    bool build(World& world, const std::vector<ObjectPlan>& roots, const std::string& file,
               std::vector<std::unique_ptr<GameObject>>& out, std::vector<GameObject*>& rootObjects,
               std::vector<std::string>& errors);

private:
    bool compileObject(const Json& j, ObjectPlan& plan, LoadContext& ctx);
    bool compileTemplateUse(const Json& j, ObjectPlan& plan, LoadContext& ctx);
    bool compileObjectHeader(const std::string& key, const Json& value, ObjectPlan& plan, LoadContext& ctx);
    bool compileComponents(const Json& j, std::vector<ComponentPlan>& out, LoadContext& ctx);
    bool compileChildren(const Json& j, ObjectPlan& plan, LoadContext& ctx);
    bool compileComponent(const Json& j, ComponentPlan& plan, LoadContext& ctx);
    GameObject* buildObject(World& world, const ObjectPlan& plan, std::vector<std::unique_ptr<GameObject>>& out,
                            LoadContext& ctx);
    bool resolve(LoadContext& ctx, const std::vector<GameObject*>& roots);
    void checkNames(LoadContext& ctx, const std::vector<std::unique_ptr<GameObject>>& built, size_t first);

    bool resolvesInside(const std::string& file) const;

    std::string root_;
    Log& log_;
    World& world_;
    bool buildListLoaded_ = false;
    std::vector<std::string> buildScenes_;
    std::map<std::string, std::unique_ptr<PrefabAsset>, std::less<>> prefabs_;
    std::set<std::string, std::less<>> compiling_;
    int nesting_ = 0;  // objects being compiled, counting through template uses
};

}  // namespace core
