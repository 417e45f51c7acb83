#pragma once
// Which scenes a component loads, by name or by build position, so that
// --check-assets can hold every one of them against the build list.
#include <string>
#include <utility>
#include <vector>

namespace core {
class Component;
}

namespace app {

struct SceneLoad {
    std::string name;          // empty when the load goes by position
    int position = -1;         // a build position
    bool afterOwn = false;     // the position after the loading scene's own

    static SceneLoad named(std::string scene) { return {std::move(scene), -1, false}; }
    static SceneLoad at(int buildPosition) { return {{}, buildPosition, false}; }
    static SceneLoad next() { return {{}, -1, true}; }
};

void sceneLoadsOf(const core::Component& component, std::vector<SceneLoad>& out);

}  // namespace app
