#pragma once
// The game's own mix, made before the sound device sees it: every voice is
// summed on two buses (music and effects), the music ducks under loud effects,
// the master volume applies, and a look-ahead limiter keeps the sum under
// `MixerTuning::ceiling` however many guns fire at once. The device backend
// streams what `render` makes; tests call `render` directly.
//
// Thread-safe: the game thread starts and sets voices while a device thread
// renders.
#include <array>
#include <mutex>
#include <span>
#include <vector>

namespace core {

struct AudioClip;

struct MixerTuning {
    float ceiling = 0.89f;      // about −1 dBFS: the loudest a sample may get
    float effectsTrim = 0.7f;   // headroom: a single shot stays clear of the limiter
    float musicTrim = 0.6f;
    float duckDepth = 0.5f;     // music gain falls by this much under a full burst
    float duckFull = 0.25f;     // effects level (mean magnitude) that ducks the music fully
    float duckAttack = 0.005f;  // seconds
    float duckRelease = 0.35f;
    float limiterRelease = 0.15f;
    int lookAhead = 64;  // samples the limiter sees coming
};

class Mixer {
public:
    static constexpr int kVoices = 32;

    explicit Mixer(int sampleRate, MixerTuning tuning = {});

    // A voice number, or -1 when every voice is taken. The clip's samples must
    // stay put while it plays.
    int start(const AudioClip& clip, float offset, bool loop);
    // A voice stays taken (silent once a non-looping clip has ended) until stopped.
    void set(int voice, float gain, float pitch, bool loop);
    void stop(int voice);
    void setPaused(bool paused);
    void setMasterGain(float gain);

    // Mono samples, each within ±ceiling. While paused: silence, voices hold.
    void render(std::span<float> out);

    int sampleRate() const { return sampleRate_; }
    // The limiter's gain on the last sample rendered: 1 when it did not act.
    float limiterGain() const;
    // What the ducking leaves of the music: 1 when no effect sounds.
    float musicDuck() const;

private:
    struct Voice {
        const AudioClip* clip = nullptr;  // null: free
        double position = 0;              // in the clip's samples
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool ended = false;
    };

    float next(Voice& voice);
    float limit(float sample);
    float duckGain() const;  // with the mutex held

    mutable std::mutex mutex_;
    int sampleRate_;
    MixerTuning tuning_;
    std::array<Voice, kVoices> voices_{};
    bool paused_ = false;
    float master_ = 1;

    float duckEnvelope_ = 0;
    float duckAttackStep_;
    float duckReleaseStep_;

    // The limiter: samples waiting `lookAhead` steps, with the gain each needs.
    std::vector<float> delayed_;
    std::vector<float> needed_;
    size_t head_ = 0;
    float gain_ = 1;
    float releaseStep_;
};

}  // namespace core
