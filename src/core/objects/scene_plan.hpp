#pragma once
// Scene and template files compiled once into plans: classes and fields are
// resolved by name here, so building objects from a plan does no name lookups.
#include "core/math/math.hpp"
#include "core/objects/reflection.hpp"
#include "core/objects/scene_settings.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace core {

struct PrefabAsset;

struct ComponentPlan {
    const ClassInfo* info = nullptr;
    std::vector<std::pair<const FieldInfo*, Json>> fields;
};

struct ObjectPlan {
    std::string name = "GameObject";
    std::string tag;
    bool active = true;
    Vec3 position{0};
    Quat rotation = identityQuat();
    Vec3 scale{1};
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;

    // An instance of another template, with these values laid over its root.
    const PrefabAsset* prefab = nullptr;
    bool hasName = false, hasTag = false, hasActive = false;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    std::vector<ComponentPlan> overrides;
};

struct PrefabAsset {
    std::string name;
    std::string file;
    ObjectPlan root;
};

struct SceneAsset {
    std::string name;
    std::string file;
    SceneSettings settings;
    std::vector<ObjectPlan> roots;
};

}  // namespace core
