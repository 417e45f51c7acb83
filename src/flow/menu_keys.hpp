#pragma once
// The back key of the menus: Escape on a keyboard, B or Back on a gamepad.
#include "core/input/input.hpp"

#include <array>

namespace flow {

inline constexpr std::array kBackKeys{core::Key::Escape, core::Key::PadB, core::Key::PadBack};

inline bool backKeyDown(const core::Input& input) {
    for (core::Key key : kBackKeys)
        if (input.getKeyDown(key)) return true;
    return false;
}

inline bool backKeyHeld(const core::Input& input) {
    for (core::Key key : kBackKeys)
        if (input.getKey(key)) return true;
    return false;
}

}  // namespace flow
