#pragma once
// The two button clicks of the menus: the car-era controller's and the older one's.
#include "sound/sound_controller.hpp"
#include "sound/sound_controller2.hpp"

namespace flow {

inline void click() {
    if (SoundController2* sound = SoundController2::Static.get()) sound->PlayClickSound();
}

inline void legacyClick() {
    if (SoundController* sound = SoundController::Static.get()) sound->PlayClickSound();
}

}  // namespace flow
