/*
 * Plays one-shot effects for callers that reach the controller through Static or through the
 * method names registered in describe. Click, crash and pick-up each hand their clip to
 * swithAudioSources, which picks between two entries of audioSources, while the coin hit bypasses
 * that list. Static is filled in Start, so code that runs earlier finds no controller there.
 */
#include "sound/sound_controller.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(SoundController);

void SoundController::describe(core::Describe<SoundController>& d) {
    d.field("clickSound", &SoundController::clickSound)
        .field("BIKECrashSound", &SoundController::BIKECrashSound)
        .field("coinHitSound", &SoundController::coinHitSound)
        .field("pickUpSound", &SoundController::pickUpSound)
        .field("audioSources", &SoundController::audioSources)
        .field("BgSoundsObj", &SoundController::BgSoundsObj)
        .method("PlayClickSound", &SoundController::PlayClickSound)
        .method("PlayBIKECrashSound", &SoundController::PlayBIKECrashSound)
        .method("PlayPowerPickUp", &SoundController::PlayPowerPickUp)
        .method("playCoinHit", &SoundController::playCoinHit);
}

void SoundController::Start() {
    Static = this;
    // The consent gate and the splash play no background sound.
    const int scene = world().activeScene().buildIndex;
    // From build index 2 on, the object keeps the active state the scene gave it.
    if ((scene == 0 || scene == 1) && BgSoundsObj) BgSoundsObj->SetActive(false);
}

void SoundController::PlayClickSound() { swithAudioSources(clickSound); }

void SoundController::swithAudioSources(const core::AudioClip* clip) {
    auto source = [this](size_t i) { return i < audioSources.size() ? audioSources[i].get() : nullptr; };
    // A missing source is a scene fault: no other source stands in for it.
    core::AudioSource* chosen = source(0);
    // Source 1 is not asked whether it is busy, so a third overlapping sound also goes to it. With
    // one entry in the list, a busy source 0 makes chosen null and the sound is dropped with a
    // warning.
    if (chosen && chosen->isPlaying()) chosen = source(1);
    if (!chosen) {
        world().log().warning("SoundController: needs two audio sources");
        return;
    }
    chosen->PlayOneShot(clip);
}

void SoundController::PlayBIKECrashSound() { swithAudioSources(BIKECrashSound); }

void SoundController::PlayPowerPickUp() { swithAudioSources(pickUpSound); }

void SoundController::playCoinHit() {
    auto* own = gameObject().GetComponent<core::AudioSource>();
    if (!own) {
        world().log().warningf("SoundController on '{}': no audio source of its own for the coin hit", gameObject().name);
        return;
    }
    own->PlayOneShot(coinHitSound);
}
