#pragma once
// The back key held down, for the splash screens that quit while it is held.
#include "core/input/input.hpp"

namespace flow {

inline bool backKeyHeld(const core::Input& input) {
    for (core::Key key : core::kBackKeys)
        if (input.getKey(key)) return true;
    return false;
}

}  // namespace flow
