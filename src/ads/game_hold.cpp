#include "ads/game_hold.hpp"

#include "core/audio/audio.hpp"
#include "core/objects/world.hpp"

void holdGame(core::World& world, bool held) {
    const int step = held ? 1 : -1;
    world.time.holds += step;
    if (auto* audio = world.findSystem<core::Audio>()) audio->holds += step;
    world.input.setModal(held);
}
