#pragma once
#include "core/objects/reflection.hpp"

#include <string>

namespace core {

struct PrefabAsset;

// A template to instantiate: "prefab:folder/name" in data files.
struct Prefab {
    const PrefabAsset* asset = nullptr;
    explicit operator bool() const { return asset != nullptr; }
    const std::string& name() const;
};

template <>
struct FieldCodec<Prefab> {
    static bool read(const Json& j, Prefab& out, LoadContext& ctx);
};

}  // namespace core
