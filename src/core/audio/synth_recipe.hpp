#pragma once
// Sound recipes: how each clip of assets/sounds.json is built from layers of
// oscillators or noise, shaped by an envelope, a pitch sweep, a filter and
// modulation, mixed, driven and normalised.
//
//   {"sampleRate": 22050,
//    "sounds": {"click": {"length": 0.05, "peak": 0.6, "layers": [
//        {"wave": "square", "freq": [1800, 1100], "attack": 0.001, "decay": 0.03, "sustain": 0}]}}}
//
// Clip keys: length (s), peak (level the mix is scaled to), drive (tanh
// saturation, 0: none), loop (the tail is folded into the head so the clip
// repeats without a seam), crossfade (s, with loop), layers.
// Layer keys: wave (sine, square, saw, triangle, noise), freq (Hz, or
// [from, to] swept over the layer), sweep (exp, linear), duty (square),
// start, length (s; default: to the end of the clip), gain, attack, decay
// (s, time to fall to 1 %), sustain (level after the decay), release (s, fade
// at the end), filter (lowpass, highpass, bandpass), cutoff (Hz or [from, to]),
// q, vibratoRate/vibratoDepth (Hz, semitones), tremoloRate/tremoloDepth (Hz,
// 0 … 1), jitterRate/jitterDepth (Hz, fraction of the pitch: a random wander),
// seed (noise and jitter), pattern and step.
// A pattern repeats one hit per step over the layer: "x" plays at freq, a note
// ("A2", "C#4", "Eb3") plays there with freq's sweep ratio, "." is a rest;
// length is then the length of one hit (default: one step).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

// A value that moves from `from` to `to` over its span (0 … 1).
struct Sweep {
    float from = 0;
    float to = 0;
    bool exponential = true;
    float at(float u) const;
};

struct Layer {
    Wave wave = Wave::Sine;
    Sweep freq{440, 440};
    float duty = 0.5f;
    float start = 0;
    float length = -1;  // -1: to the end of the clip (or one step of a pattern)
    float gain = 1;
    float attack = 0.002f;
    float decay = 0;  // 0: no decay, the level stays at 1
    float sustain = 1;
    float release = 0.01f;
    FilterKind filter = FilterKind::None;
    Sweep cutoff{1000, 1000};
    float q = 0.707f;
    float vibratoRate = 0, vibratoDepth = 0;
    float tremoloRate = 0, tremoloDepth = 0;
    float jitterRate = 0, jitterDepth = 0;
    uint32_t seed = 1;
    std::vector<float> pattern;  // per step: the hit's start frequency (Hz); 0 is a rest
    float step = 0;
};

struct Recipe {
    std::string name;
    float length = 0;
    float peak = 0.8f;
    float drive = 0;
    bool loop = false;
    float crossfade = 0.05f;
    std::vector<Layer> layers;
};

struct RecipeBook {
    int sampleRate = 22050;
    std::vector<Recipe> recipes;
};

// Every problem is added to `errors` as one line naming the file, the sound,
// the layer and the key; a sound with an error is left out of the book.
RecipeBook parseRecipes(std::string_view text, std::string_view file, std::vector<std::string>& errors);

// Frequency of a note name such as "A4" (440), "C#3" or "Eb2"; 0 when it is not one.
float noteFrequency(std::string_view note);

}  // namespace core::synth
