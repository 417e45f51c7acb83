#pragma once
// Taps on scene objects: a press that no UI element takes is cast as a ray from
// the main camera, and the object it hits gets OnMouseDown.
#include "core/objects/engine_system.hpp"

namespace core {

class World;

class SceneTaps final : public EngineSystem {
public:
    explicit SceneTaps(World& world) : world_(world) {}
    void afterInput() override;

private:
    World& world_;
};

}  // namespace core
