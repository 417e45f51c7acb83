#pragma once
// Renders sound recipes (synth_recipe.hpp) into mono samples.
#include "core/audio/synth_recipe.hpp"

#include <vector>

namespace core::synth {

// round(length × sampleRate) samples in -peak … peak.
std::vector<float> render(const Recipe& recipe, int sampleRate);

}  // namespace core::synth
