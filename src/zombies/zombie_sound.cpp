/*
 * Passes a sound name to the current controller, or does nothing without one.
 */
#include "zombies/zombie_sound.hpp"

#include "sound/sound_controller2.hpp"

void playZombieSound(const std::string& name) {
    if (SoundController2* sound = SoundController2::Static.get()) sound->playSoundFromName(name);
}
