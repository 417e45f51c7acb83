#pragma once
// The systems every world runs with, in the order each phase calls them. A
// world starts with none; whoever makes one installs these first, then the
// game's (app::installGameSystems).
namespace core {

class World;

// The one place a world picks real devices or their headless twins.
void installEngineSystems(World& world);
// The devices a player's first frame does not wait for (the sound device):
// called once that frame is shown.
void openDeferredDevices(World& world);

}  // namespace core
