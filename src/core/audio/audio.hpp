#pragma once
// Sound: clips built at start-up from the recipes of assets/sounds.json,
// sources that play them, the listener, and the `Audio` system (order 80)
// that owns the clips and the output backend (SDL's audio device, or a silent twin when
// there is no device or the run is headless).
//
// Playing state is bookkept here from each clip's length and the source's
// pitch, on unscaled time, the same with either backend, so headless runs and
// tests can ask `isPlaying()`. A paused game (time scale 0) still hears its
// sounds end; `Audio::pause` (the global pause) holds every source where it is.
//
// Scene data names clips as "sound:Name"; game code keeps them as
// `const core::AudioClip*` fields (null: no clip). The clips: "click",
// "Bullet1", "crash", "CarHit", "ZomieHit", "ZomieRoar", "ZomieRoar2" and the
// loops "engine", "nitrous", "menuMusic".
//
//   source->PlayOneShot(clip);                  // on top of whatever plays
//   world().system<core::Audio>().pause = true;  // everything holds
//   listener->setEnabled(false);                 // silent, sounds run on
#include "core/objects/component.hpp"
#include "core/objects/engine_system.hpp"
#include "core/objects/reflection.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

namespace synth {
struct Recipe;
struct RecipeBook;
}

class Audio;
class AudioBackend;
class World;

// Mono 16-bit samples, full scale ±`kPcmFullScale` (half the memory of floats;
// the step is far below anything audible). Rendered only when a device will
// play them; the length is known from the recipe either way.
struct AudioClip {
    static constexpr float kPcmFullScale = 32767.0f;
    std::string name;
    std::vector<std::int16_t> samples = {};
    int sampleRate = 22050;
    float length = 0;  // seconds
    bool music = false;  // a clip named "...Music": heard at the music volume, the others at the effects volume
    bool loaded = false;  // the device has the samples; a voice waits until then
};

// Samples in -1 … 1 as a clip stores them: rounded, anything beyond full scale clipped.
std::vector<std::int16_t> toPcm16(std::span<const float> samples);

// The player's volumes, on top of each source's own: 0 … 1 each.
struct AudioMix {
    float master = 1;
    float music = 1;
    float effects = 1;
    bool muted = false;
    // Silent while the window is in the background.
    bool muteOnFocusLoss = true;
};

class AudioSource : public Behaviour {
public:
    const AudioClip* clip = nullptr;
    bool playOnAwake = true;  // starts `clip` each time the source is enabled
    bool loop = false;        // applies to `clip`, never to one-shots
    float volume = 1;         // 0 … 1
    float pitch = 1;          // playback rate; 2 plays a 1 s clip in 0.5 s, 0 holds it

    // Starts `clip` from its beginning (restarts it if it plays).
    void Play();
    // Plays `shot` once on top of whatever this source plays; `clip` is untouched.
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1);
    // Stops `clip` and every one-shot.
    void Stop();
    // True while `clip` or any one-shot still sounds.
    bool isPlaying() const;
    // Seconds into `clip` (0 when it does not play).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

    static void describe(Describe<AudioSource>& d);

private:
    friend class Audio;
    struct Voice {
        const AudioClip* clip = nullptr;  // null: silent
        float position = 0;               // seconds into the clip
        float volumeScale = 1;
        bool handedOver = false;          // the backend has been told
        int backendVoice = -1;
    };
    static constexpr size_t kMaxOneShots = 8;  // a flood of shots drops the oldest

    Audio& audio() const;
    void stopVoice(Voice& voice);
    // False once the voice has run out.
    bool advance(Voice& voice, float seconds, bool looping);
    void advance(float seconds);

    Voice main_;
    std::vector<Voice> oneShots_;
};

// Sound is heard while at least one listener is enabled.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class Audio final : public EngineSystem {
public:
    Audio(World& world, std::unique_ptr<AudioBackend> backend);
    ~Audio() override;

    // The global pause: while set, no source advances or is heard. Every
    // scene starts with it off.
    bool pause = false;
    // Overlays that cover the game hold the sound as the pause does, leaving
    // the pause itself to the game.
    int holds = 0;
    bool paused() const { return pause || holds > 0; }
    AudioMix mix;

    // Null when no recipe of that name built.
    const AudioClip* clip(std::string_view name) const;
    // False with the silent backend.
    bool hasDevice() const;
    // A device that opens after the start, in place of the silent backend:
    // the clips are made for it and every voice is heard from where it has got to.
    void attachDevice(std::unique_ptr<AudioBackend> device);
    // How long reading the recipes and making the clips took at start-up.
    double loadMilliseconds() const { return loadMilliseconds_; }
    bool listening() const { return listeners_ > 0; }
    // What the output is turned to: 0 without a listener, muted, or away from the window.
    float masterGain() const;
    // The clips sounding now, a clip once for every voice that plays it.
    std::vector<std::string> playingClipNames() const;

    void afterInput() override;  // advances every playing source
    void endFrame() override;    // hands the frame's changes to the backend
    void sceneLoaded(const SceneSettings&) override { pause = false; }

private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void stopVoice(int backendVoice);
    void loadClips();
    void makeSamples(const synth::RecipeBook& book);
    void synthesiseInBackground(std::vector<synth::Recipe> recipes, int sampleRate);
    void collectSynthesised();
    float channelGain(const AudioClip& clip) const;

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::unique_ptr<AudioClip>> clips_;
    std::vector<AudioSource*> sources_;
    int listeners_ = 0;
    double loadMilliseconds_ = 0;
    struct Synthesis;
    std::unique_ptr<Synthesis> synthesis_;  // after clips_: its worker ends before they go
};

// "sound:Name"; null clears. Unknown names are refused.
template <>
struct FieldCodec<const AudioClip*> {
    static bool read(const Json& j, const AudioClip*& out, LoadContext& ctx);
};

}  // namespace core
