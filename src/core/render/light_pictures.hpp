#pragma once
// The soft shapes light pools are drawn with: white, their brightness in
// every channel (they are added to what lies below).
#include "core/net/image.hpp"

namespace core {

// A headlight's beam seen from above: starting narrow at the bottom row (the
// lamp), widening and fading towards the top row (far ahead).
Picture beamPicture();
// A round pool, brightest in the middle.
Picture poolPicture();

}  // namespace core
