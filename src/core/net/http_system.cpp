/*
 * Connects the download client to the world's log and asset folder.
 */
#include "core/net/http_system.hpp"

#include "core/objects/world.hpp"

namespace core {

HttpSystem::HttpSystem(World& world) : http_(world.log(), world.options().assetDir) {}

}  // namespace core
