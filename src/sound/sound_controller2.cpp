/*
 * Plays effects on a pool of three sources and controls the engine loop and the listener. A name
 * is looked up in ClipsName, its index selects the clip, and swithAudioSources then chooses the
 * source, as it does for the click. The pitch, mute and stop calls skip the pool and do nothing
 * when their reference is empty.
 */
#include "sound/sound_controller2.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(SoundController2);

namespace {
constexpr float kEnginePitchAtRest = 1.28f;
}

void SoundController2::describe(core::Describe<SoundController2>& d) {
    d.field("ClickSound", &SoundController2::ClickSound)
        .field("audioSources", &SoundController2::audioSources)
        .field("Clips", &SoundController2::Clips)
        .field("ClipsName", &SoundController2::ClipsName)
        .field("bgSound", &SoundController2::bgSound)
        .field("Booster", &SoundController2::Booster)
        .field("thisListner", &SoundController2::thisListner)
        .method("playSoundFromName", &SoundController2::playSoundFromName)
        .method("PlayClickSound", &SoundController2::PlayClickSound)
        .method("changePitchEngine", &SoundController2::changePitchEngine)
        .method("ToggleMute", &SoundController2::ToggleMute)
        .method("StopBG", &SoundController2::StopBG);
}

void SoundController2::Start() { Static = this; }

void SoundController2::playSoundFromName(const std::string& clipName) {
    for (size_t i = 0; i < ClipsName.size(); ++i) {
        // The first match ends the search, so a later duplicate name is never reached, even when
        // the first one has no clip at its index.
        if (ClipsName[i] != clipName) continue;
        if (i < Clips.size()) return swithAudioSources(Clips[i]);
        world().log().warningf("SoundController2: the sound \"{}\" has no clip", clipName);
        return;
    }
    world().log().warningf("SoundController2: no sound named \"{}\"", clipName);
}

void SoundController2::PlayClickSound() { swithAudioSources(ClickSound); }

void SoundController2::swithAudioSources(const core::AudioClip* clip) {
    auto source = [this](size_t i) { return i < audioSources.size() ? audioSources[i].get() : nullptr; };
    // A missing source is a scene fault: no other source stands in for it.
    core::AudioSource* chosen = source(2);
    // Source 0 is considered only when sources 2 and 1 are both playing. If source 2 is busy and
    // source 1 is missing, chosen becomes null and the warning follows.
    if (chosen && chosen->isPlaying()) {
        core::AudioSource* second = source(1);
        chosen = second && second->isPlaying() ? source(0) : second;
    }
    if (!chosen) {
        world().log().warning("SoundController2: needs three audio sources");
        return;
    }
    chosen->PlayOneShot(clip);
}

void SoundController2::changePitchEngine(float value) {
    // The pitch is assigned afresh, so repeated calls do not add up: 0 gives 1.28 and 0.5 gives
    // 1.78.
    if (bgSound) bgSound->pitch = value + kEnginePitchAtRest;
}

void SoundController2::ToggleMute() {
    if (thisListner) thisListner->setEnabled(!thisListner->enabled());
}

void SoundController2::StopBG() {
    if (bgSound) bgSound->gameObject().SetActive(false);
}
