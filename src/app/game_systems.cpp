/*
 * Adds the RunStats system to a world, built with that world.
 */
#include "app/game_systems.hpp"

#include "core/objects/world.hpp"
#include "zombies/run_stats.hpp"

namespace app {

void installGameSystems(core::World& world) { world.addSystem<RunStats>(world); }

}  // namespace app
