#pragma once
// The older sound controller that some menu screens and the legacy run HUD
// still call for their click and pickup sounds.
#include "core/audio/audio.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <vector>

namespace core {
class GameObject;
}

class SoundController : public core::Behaviour {
public:
    const core::AudioClip* clickSound = nullptr;
    const core::AudioClip* BIKECrashSound = nullptr;
    const core::AudioClip* coinHitSound = nullptr;
    const core::AudioClip* pickUpSound = nullptr;
    static inline core::Ref<SoundController> Static;  // set when the component first runs
    static inline const core::ClassWideReset StaticReset{Static};
    std::vector<core::Ref<core::AudioSource>> audioSources;  // at least 2, for one-shots
    core::Ref<core::GameObject> BgSoundsObj;  // hidden in the first two scenes of the build

    void Start() override;

    void PlayClickSound();
    // A one-shot at full volume on source 0 if it is free, else on source 1.
    void swithAudioSources(const core::AudioClip* clip);
    void PlayBIKECrashSound();
    void PlayPowerPickUp();
    // On the audio source of this controller's own object, not on audioSources.
    void playCoinHit();

    static void describe(core::Describe<SoundController>& d);
};
