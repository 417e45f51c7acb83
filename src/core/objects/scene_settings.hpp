/*
 * Holds the values a scene's look starts from; World::switchScene copies the scene's set into its
 * own sceneSettings and passes it to the systems through sceneLoaded.
 */
#pragma once
#include "core/math/math.hpp"

#include <nlohmann/json_fwd.hpp>

namespace core {

class LoadContext;

// Per-environment look: sky, fog and the sun.
struct SceneSettings {
    Color skyColor{0.53f, 0.75f, 0.92f, 1};
    Color ambientColor{0.35f, 0.35f, 0.4f, 1};
    bool fog = false;
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogStart = 40;
    float fogEnd = 160;
    Vec3 sunEuler{50, -30, 0};
    Color sunColor{1, 0.96f, 0.88f, 1};
    float sunIntensity = 1;
};

bool readSceneSettings(const nlohmann::json& j, SceneSettings& out, LoadContext& ctx);

}  // namespace core
