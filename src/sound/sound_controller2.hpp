#pragma once
// The main sound controller of a scene: effects by name, the button click,
// the looping engine sound whose pitch follows the vehicle, the looping
// nitrous sound and the mute switch of pause.
#include "core/audio/audio.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <string>
#include <vector>

class SoundController2 : public core::Behaviour {
public:
    const core::AudioClip* ClickSound = nullptr;
    static inline core::Ref<SoundController2> Static;  // set when the component first runs
    static inline const core::ClassWideReset StaticReset{Static};
    std::vector<core::Ref<core::AudioSource>> audioSources;  // at least 3, for one-shots
    std::vector<const core::AudioClip*> Clips;
    std::vector<std::string> ClipsName;  // ClipsName[i] names Clips[i]
    core::Ref<core::AudioSource> bgSound;  // the looping engine or background sound
    core::Ref<core::AudioSource> Booster;  // the looping nitrous sound; volume 0 except during a boost
    core::Ref<core::AudioListener> thisListner;

    void Start() override;

    // The first clip named exactly `clipName`, through swithAudioSources.
    void playSoundFromName(const std::string& clipName);
    void PlayClickSound();
    // A one-shot at full volume on source 2 if it is free, else on source 1 if
    // that is free, else on source 0 whether or not it is busy.
    void swithAudioSources(const core::AudioClip* clip);
    // bgSound's pitch := value + 1.28.
    void changePitchEngine(float value);
    // Flips the listener; keeps no state of its own.
    void ToggleMute();
    // Makes bgSound's object inactive.
    void StopBG();

    static void describe(core::Describe<SoundController2>& d);
};
