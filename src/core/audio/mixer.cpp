#include "core/audio/mixer.hpp"

#include "core/audio/audio.hpp"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// The per-sample step of a one-pole follower that covers most of the way in `seconds`.
float followerStep(float seconds, int sampleRate) {
    return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-4f) * static_cast<float>(sampleRate)));
}

}  // namespace

Mixer::Mixer(int sampleRate, MixerTuning tuning)
    : sampleRate_(sampleRate),
      tuning_(tuning),
      duckAttackStep_(followerStep(tuning.duckAttack, sampleRate)),
      duckReleaseStep_(followerStep(tuning.duckRelease, sampleRate)),
      delayed_(static_cast<size_t>(std::max(tuning.lookAhead, 1)), 0.0f),
      needed_(delayed_.size(), 1.0f),
      releaseStep_(followerStep(tuning.limiterRelease, sampleRate)) {}

int Mixer::start(const AudioClip& clip, float offset, bool loop) {
    std::lock_guard lock(mutex_);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.clip; });
    if (free == voices_.end() || clip.samples.empty()) return -1;
    *free = {.clip = &clip,
             .position = std::max(0.0, static_cast<double>(offset) * clip.sampleRate),
             .loop = loop};
    free->ended = !loop && free->position >= static_cast<double>(clip.samples.size());
    return static_cast<int>(free - voices_.begin());
}

void Mixer::set(int voice, float gain, float pitch, bool loop) {
    std::lock_guard lock(mutex_);
    if (voice < 0 || voice >= kVoices || !voices_[static_cast<size_t>(voice)].clip) return;
    Voice& v = voices_[static_cast<size_t>(voice)];
    v.gain = std::clamp(gain, 0.0f, 1.0f);
    v.pitch = std::max(pitch, 0.0f);
    v.loop = loop;
}

void Mixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    if (voice >= 0 && voice < kVoices) voices_[static_cast<size_t>(voice)] = {};
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::setMasterGain(float gain) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::limiterGain() const {
    std::lock_guard lock(mutex_);
    return gain_;
}

float Mixer::musicDuck() const {
    std::lock_guard lock(mutex_);
    return duckGain();
}

float Mixer::duckGain() const {
    return 1.0f - tuning_.duckDepth * std::min(1.0f, duckEnvelope_ / tuning_.duckFull);
}

float Mixer::next(Voice& voice) {
    const std::vector<std::int16_t>& samples = voice.clip->samples;
    const double length = static_cast<double>(samples.size());
    const size_t at = static_cast<size_t>(voice.position);
    const float frac = static_cast<float>(voice.position - static_cast<double>(at));
    const float here = samples[at];
    const float after = at + 1 < samples.size() ? samples[at + 1] : (voice.loop ? samples[0] : 0.0f);
    const float value = (here + (after - here) * frac) * (voice.gain / AudioClip::kPcmFullScale);

    voice.position += voice.pitch * voice.clip->sampleRate / static_cast<double>(sampleRate_);
    if (voice.position >= length) {
        if (voice.loop)
            voice.position = std::fmod(voice.position, length);
        else
            voice.ended = true;
    }
    return value;
}

// Each sample leaves `lookAhead` samples later, under a gain that has already
// eased down to what the loudest sample in that window needs, so a peak is
// never cut abruptly and never passes the ceiling.
float Mixer::limit(float sample) {
    const size_t window = delayed_.size();
    const float magnitude = std::fabs(sample);
    const float need = magnitude > tuning_.ceiling ? tuning_.ceiling / magnitude : 1.0f;

    float gain = std::min(1.0f, gain_ + (1.0f - gain_) * releaseStep_);
    for (size_t k = 0; k <= window; ++k) {
        const float required = k < window ? needed_[(head_ + k) % window] : need;
        if (required >= gain) continue;
        const float eased = required + (gain_ - required) * static_cast<float>(k) / static_cast<float>(window + 1);
        gain = std::min(gain, eased);
    }
    const float out = delayed_[head_] * gain;
    gain_ = gain;
    delayed_[head_] = sample;
    needed_[head_] = need;
    head_ = (head_ + 1) % window;
    return out;
}

void Mixer::render(std::span<float> out) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    for (float& sample : out) {
        float effects = 0;
        float music = 0;
        for (Voice& voice : voices_) {
            if (!voice.clip || voice.ended) continue;
            (voice.clip->music ? music : effects) += next(voice);
        }
        const float level = std::fabs(effects);
        duckEnvelope_ += (level - duckEnvelope_) * (level > duckEnvelope_ ? duckAttackStep_ : duckReleaseStep_);
        sample = limit(master_ * (tuning_.effectsTrim * effects + tuning_.musicTrim * duckGain() * music));
    }
}

}  // namespace core
