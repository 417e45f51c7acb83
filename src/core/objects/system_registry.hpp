#pragma once
// Engine systems register a factory here, so every World gets the same set in
// the same order without the world knowing each backend.
#include <functional>

#define DM_SYSTEM_CONCAT_INNER(a, b) a##b
#define DM_SYSTEM_CONCAT(a, b) DM_SYSTEM_CONCAT_INNER(a, b)

namespace core {

class World;

// Lower order runs first within each frame phase.
void registerSystem(int order, std::function<void(World&)> install);
void installRegisteredSystems(World& world);

// Usage in a backend's .cpp: DM_REGISTER_SYSTEM(20, [](World& w) { w.addSystem<Physics>(w); });
#define DM_REGISTER_SYSTEM(order, install) \
    [[maybe_unused]] static const bool DM_SYSTEM_CONCAT(dm_system_, __COUNTER__) = (::core::registerSystem(order, install), true)

}  // namespace core
