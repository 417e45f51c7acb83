#include "core/net/http_system.hpp"

#include "core/objects/system_registry.hpp"
#include "core/objects/world.hpp"

namespace core {

DM_REGISTER_SYSTEM(20, [](World& w) { w.addSystem<HttpSystem>(w); });

HttpSystem::HttpSystem(World& world) : http_(world.log(), world.options().assetDir) {}

}  // namespace core
