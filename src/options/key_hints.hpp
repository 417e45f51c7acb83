#pragma once
// What a hint on screen calls the key of an action: the key bound to it now,
// or, when a gamepad was the last device used, its gamepad button. Every
// screen that names a key (the run HUDs, the tilt hint, the pause panels)
// asks here, so a rebinding shows everywhere at once.
#include "core/input/input.hpp"
#include "options/bindings.hpp"

#include <string>

namespace options {

// "Left", "Right Ctrl", "Pad A", "D-pad up"; "none" when nothing presses it.
std::string boundKeyLabel(const core::Input& input, Action action);

// The same, for the device named rather than the last one used, a pad's
// buttons as `faces` print them.
std::string boundKeyLabel(const core::KeyMap& keys, Action action, Device device,
                          core::PadFaces faces = core::PadFaces::Letters);

}  // namespace options
