#include "core/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core::synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr size_t kControl = 16;  // samples between updates of pitch and filter
constexpr float kDecayToOnePercent = 4.6f;

// xorshift32: the same noise on every machine and every run.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Robert Bristow-Johnson's biquads.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void set(FilterKind kind, float cutoff, float q, float rate) {
        float w = kTwoPi * std::min(cutoff, 0.45f * rate) / rate;
        float cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
        float a0 = 1 + alpha;
        switch (kind) {
            case FilterKind::Lowpass: b0 = b2 = (1 - cosw) / 2, b1 = 1 - cosw; break;
            case FilterKind::Highpass: b0 = b2 = (1 + cosw) / 2, b1 = -(1 + cosw); break;
            case FilterKind::Bandpass: b0 = alpha, b1 = 0, b2 = -alpha; break;
            case FilterKind::None: b0 = a0, b1 = b2 = 0; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * cosw / a0;
        a2 = (1 - alpha) / a0;
    }
    float process(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Smooths the step of a naive saw or square so low rates do not alias badly.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float oscillator(Wave wave, float phase, float dt, float duty, Noise& noise) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Saw: return 2 * phase - 1 - polyBlep(phase, dt);
        case Wave::Square: {
            float shifted = phase + 1 - duty;
            shifted -= std::floor(shifted);
            return (phase < duty ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(shifted, dt);
        }
        case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5f);
        case Wave::Noise: return noise.next();
    }
    return 0;
}

// Attack, decay towards the sustain level, release at the end; the decay is
// stepped by a constant factor so no exponential is taken per sample.
struct Envelope {
    const Layer& l;
    float length;
    float decayed = 1;  // 1 → 0 over the decay
    float decayStep;

    Envelope(const Layer& layer, float seconds, float rate)
        : l(layer), length(seconds),
          decayStep(layer.decay > 0 ? std::exp(-kDecayToOnePercent / (layer.decay * rate)) : 0.0f) {}

    float next(float t) {
        float level;
        if (t < l.attack) {
            level = t / l.attack;
        } else {
            level = l.sustain + (1 - l.sustain) * decayed;
            decayed *= decayStep;
        }
        const float tail = length - t;
        if (l.release > 0 && tail < l.release) level *= std::max(tail, 0.0f) / l.release;
        return level;
    }
    // Nothing more will be heard: past the attack with the level decayed away.
    bool spent(float t) const { return l.sustain == 0 && t > l.attack && decayed < kSilence; }
    static constexpr float kSilence = 1e-4f;  // -80 dB
};

// A random wander in -1 … 1 that moves to a new target `rate` times a second.
struct Wander {
    int period;
    float from = 0, to = 0;
    Wander(float rate, float sampleRate) : period(std::max(1, static_cast<int>(sampleRate / std::max(rate, 0.01f)))) {}
    float at(size_t i, Noise& noise) {
        int k = static_cast<int>(i % static_cast<size_t>(period));
        if (k == 0) from = to, to = noise.next();
        return from + (to - from) * static_cast<float>(k) / static_cast<float>(period);
    }
};

// One sounding of a layer: `count` samples from `offset`, starting at `fromHz`.
// Pitch modulation and the filter move at a control rate of one update per
// kControl samples; the oscillator, the envelope and the tremolo per sample.
void renderHit(const Layer& l, float fromHz, size_t offset, size_t count, float rate, std::vector<float>& out,
               Noise& noise) {
    const float length = static_cast<float>(count) / rate;
    const Sweep freq{fromHz, fromHz * l.freq.to / l.freq.from, l.freq.exponential};
    float phase = 0, dt = 0;
    Biquad filter;
    Wander wander(l.jitterRate, rate);
    Envelope envelope(l, length, rate);
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        if (i % kControl == 0) {
            if (envelope.spent(t)) return;
            const float u = t / length;
            float f = freq.at(u);
            if (l.vibratoDepth > 0) f *= std::exp2(l.vibratoDepth / 12 * std::sin(kTwoPi * l.vibratoRate * t));
            if (l.jitterDepth > 0) f *= 1 + l.jitterDepth * wander.at(i, noise);
            dt = std::clamp(f / rate, 0.0f, 0.5f);
            if (l.filter != FilterKind::None) filter.set(l.filter, l.cutoff.at(u), l.q, rate);
        }
        float s = oscillator(l.wave, phase, dt, l.duty, noise);
        phase += dt;
        phase -= std::floor(phase);
        if (l.filter != FilterKind::None) s = filter.process(s);
        s *= l.gain * envelope.next(t);
        if (l.tremoloDepth > 0) s *= 1 - l.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * l.tremoloRate * t));
        out[offset + i] += s;
    }
}

void renderLayer(const Layer& l, float rate, std::vector<float>& out) {
    Noise noise(l.seed);
    const size_t total = out.size();
    auto at = [&](float seconds) { return std::min(total, static_cast<size_t>(std::lround(seconds * rate))); };
    const size_t begin = at(l.start);
    if (l.pattern.empty()) {
        const size_t end = l.length > 0 ? at(l.start + l.length) : total;
        if (end > begin) renderHit(l, l.freq.from, begin, end - begin, rate, out, noise);
        return;
    }
    const float hitLength = l.length > 0 ? l.length : l.step;
    for (size_t k = 0;; ++k) {
        const float when = l.start + l.step * static_cast<float>(k);
        const size_t first = at(when);
        if (first >= total) break;
        const float hz = l.pattern[k % l.pattern.size()];
        const size_t last = at(when + hitLength);
        if (hz > 0 && last > first) renderHit(l, hz, first, last - first, rate, out, noise);
    }
}

// Folds the rendered tail over the head so the clip repeats without a seam.
// The fade keeps the loudness even: linear for a periodic sound (head and tail
// alike), equal power for noise, by how much the two overlaps correlate.
void foldLoop(std::vector<float>& samples, size_t length) {
    const size_t fade = samples.size() - length;
    double headTail = 0, head = 0, tail = 0;
    for (size_t i = 0; i < fade; ++i) {
        headTail += samples[i] * samples[length + i];
        head += samples[i] * samples[i];
        tail += samples[length + i] * samples[length + i];
    }
    const float r = head > 0 && tail > 0 ? static_cast<float>(headTail / std::sqrt(head * tail)) : 1.0f;
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        const float power = w * w + (1 - w) * (1 - w) + 2 * w * (1 - w) * std::max(r, 0.0f);
        samples[i] = (samples[i] * w + samples[length + i] * (1 - w)) / std::sqrt(power);
    }
    samples.resize(length);
}

}  // namespace

float Sweep::at(float u) const {
    if (from == to) return from;
    return exponential ? from * std::pow(to / from, u) : from + (to - from) * u;
}

std::vector<float> render(const Recipe& recipe, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const size_t length = static_cast<size_t>(std::lround(recipe.length * rate));
    const size_t fade = recipe.loop ? static_cast<size_t>(std::lround(recipe.crossfade * rate)) : 0;
    std::vector<float> samples(length + fade, 0.0f);
    for (const Layer& layer : recipe.layers) renderLayer(layer, rate, samples);
    if (fade > 0) foldLoop(samples, length);
    if (recipe.drive > 0)
        for (float& s : samples) s = std::tanh(recipe.drive * s);
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : samples) s *= recipe.peak / loudest;
    return samples;
}

}  // namespace core::synth
