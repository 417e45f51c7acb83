#pragma once
// Puts the player's options into effect at once: the sound mix, the input
// tuning and bindings, the display switches and, with a window, fullscreen
// and vertical sync.
#include "options/game_options.hpp"

namespace core {
class World;
}

namespace options {

void applyOptions(const GameOptions& options, core::World& world);

}  // namespace options
