#pragma once
// How the pad shakes in a run, tuned side by side so each reads apart: a
// crash is a hard, short thud on both motors, a zombie's grip a light tap on
// the small one, the nitrous a low hum on the big one while it burns.
#include "core/input/input.hpp"

inline constexpr core::RumbleEffect kCrashRumble{.low = 1.0f, .high = 0.7f, .seconds = 0.35f};
inline constexpr core::RumbleEffect kGripRumble{.low = 0.0f, .high = 0.45f, .seconds = 0.12f};
// Asked again every frame of a boost, so it ends a moment after the boost does
// and stops while the game is paused.
inline constexpr core::RumbleEffect kNitrousRumble{.low = 0.25f, .high = 0.0f, .seconds = 0.1f};
