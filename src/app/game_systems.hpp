#pragma once
// The game's own systems, added to a world after the engine's and run after
// them within each frame phase.
namespace core {
class World;
}

namespace app {

void installGameSystems(core::World& world);

}  // namespace app
