/*
 * Turns JSON text into a RecipeBook, checking values against a range or a table as it reads them.
 * Control follows the nesting of the document: parseRecipes takes the top level, readSound one
 * sound, readLayer one layer, and the key functions pick the field that a key fills. A Reader goes
 * along with its place in the document, a reference to the shared error list and an ok flag;
 * reading goes on past a bad value, so one run can report several problems. Fields start at the
 * defaults of Recipe and Layer, and rules that span several keys wait until the whole object is
 * read.
 */
#include "core/audio/synth_recipe.hpp"

#include "core/platform/json_text.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace core::synth {

using Json = nlohmann::json;

namespace {

constexpr float kMaxSeconds = 30;  // clips stay short: they live in memory whole
constexpr float kMaxHz = 11025;    // Nyquist at the clips' rate

// Serves both the lookup and the list of choices in the error text, so the two cannot drift apart.
constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves{{
    {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle},
    {"noise", Wave::Noise}}};
// FilterKind::None has no word here: a layer stays unfiltered by leaving the key out.
constexpr std::array<std::pair<std::string_view, FilterKind>, 3> kFilters{{
    {"lowpass", FilterKind::Lowpass}, {"highpass", FilterKind::Highpass}, {"bandpass", FilterKind::Bandpass}}};

// Joins the names in table order for error texts: kFilters gives "lowpass, highpass, bandpass".
template <class T, size_t N>
std::string choices(const std::array<std::pair<std::string_view, T>, N>& table) {
    std::string list;
    for (auto& [name, value] : table) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Reads the values of one sound or layer; every complaint names where it is.
struct Reader {
    // Prefix for messages, ending in a colon, such as: sounds.json: sound "click", layer 2:
    std::string where;
    std::vector<std::string>& errors;
    // Goes false at the first failure and is not set back, so it sums up the reads made through
    // this Reader.
    bool ok = true;

    // An empty key means the object as a whole is wrong; the quoted key is then left out of the
    // message.
    void fail(std::string_view key, std::string_view message) {
        errors.push_back(key.empty() ? fmt::format("{} {}", where, message)
                                     : fmt::format("{} \"{}\": {}", where, key, message));
        ok = false;
    }

    // On failure out keeps its former value, so the checks that follow still have a number to work
    // with. The type test comes first because get<double> throws on a string.
    void number(const Json& j, std::string_view key, float& out, float min, float max) {
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < min || j.get<double>() > max)
            return fail(key, fmt::format("expected a number from {} to {}, got {}", min, max, j.dump()));
        out = j.get<float>();
    }

    // A single number gives a constant sweep: 440 sets both from and to to 440. In a pair the
    // second end is checked even if the first fails. The exponential flag is left alone, so the
    // order of the freq and sweep keys does not matter.
    void sweep(const Json& j, std::string_view key, Sweep& out, float min, float max) {
        if (j.is_array() && j.size() == 2) {
            number(j[0], key, out.from, min, max);
            number(j[1], key, out.to, min, max);
            return;
        }
        if (j.is_array()) return fail(key, fmt::format("expected a number or [from, to], got {}", j.dump()));
        number(j, key, out.from, min, max);
        out.to = out.from;
    }

    void flag(const Json& j, std::string_view key, bool& out) {
        if (!j.is_boolean()) return fail(key, fmt::format("expected true or false, got {}", j.dump()));
        out = j.get<bool>();
    }

    // The match is exact, so "Sine" is refused. A value that is not a string skips the loop and
    // fails with the same message, which lists the accepted words.
    template <class T, size_t N>
    void choice(const Json& j, std::string_view key, T& out, const std::array<std::pair<std::string_view, T>, N>& table,
                std::string_view what) {
        if (j.is_string())
            for (auto& [name, value] : table)
                if (j.get<std::string>() == name) {
                    out = value;
                    return;
                }
        fail(key, fmt::format("unknown {} {} ({})", what, j.dump(), choices(table)));
    }
};

// Turns steps into frequencies: ["x", ".", "A2"] becomes -1, 0, 110. The -1 is a placeholder that
// readLayer replaces with the start of freq once the layer's keys are read.
void readPattern(Reader& r, const Json& j, Layer& layer) {
    if (!j.is_array() || j.empty()) return r.fail("pattern", "expected a list of steps such as [\"x\", \".\", \"A2\"]");
    layer.pattern.clear();
    for (const Json& step : j) {
        // A step that is not a string is taken as its JSON text, so 5 is reported as an unknown
        // step instead of throwing.
        std::string text = step.is_string() ? step.get<std::string>() : step.dump();
        float hz = text == "x" ? -1 : text == "." ? 0 : noteFrequency(text);
        // 0 means a rest but is also noteFrequency's answer for a bad note; the text tells the two
        // apart.
        if (hz == 0 && text != ".")
            return r.fail("pattern", fmt::format("unknown step \"{}\" (x, . or a note such as \"C#3\")", text));
        layer.pattern.push_back(hz);
    }
}

void readLayerKey(Reader& r, const std::string& key, const Json& v, Layer& l) {
    if (key == "wave") r.choice(v, key, l.wave, kWaves, "wave");
    else if (key == "freq") r.sweep(v, key, l.freq, 1, kMaxHz);
    else if (key == "sweep") {
        static constexpr std::array<std::pair<std::string_view, bool>, 2> kSweeps{{{"exp", true}, {"linear", false}}};
        r.choice(v, key, l.freq.exponential, kSweeps, "sweep");
        // One sweep key sets the curve of both the pitch and the cutoff.
        l.cutoff.exponential = l.freq.exponential;
    } else if (key == "duty") r.number(v, key, l.duty, 0.01f, 0.99f);
    else if (key == "start") r.number(v, key, l.start, 0, kMaxSeconds);
    else if (key == "length") r.number(v, key, l.length, 0.001f, kMaxSeconds);
    else if (key == "gain") r.number(v, key, l.gain, 0, 10);
    else if (key == "attack") r.number(v, key, l.attack, 0, kMaxSeconds);
    else if (key == "decay") r.number(v, key, l.decay, 0, kMaxSeconds);
    else if (key == "sustain") r.number(v, key, l.sustain, 0, 1);
    else if (key == "release") r.number(v, key, l.release, 0, kMaxSeconds);
    else if (key == "filter") r.choice(v, key, l.filter, kFilters, "filter");
    else if (key == "cutoff") r.sweep(v, key, l.cutoff, 10, kMaxHz);
    else if (key == "q") r.number(v, key, l.q, 0.1f, 30);
    else if (key == "vibratoRate") r.number(v, key, l.vibratoRate, 0, 200);
    else if (key == "vibratoDepth") r.number(v, key, l.vibratoDepth, 0, 24);
    else if (key == "tremoloRate") r.number(v, key, l.tremoloRate, 0, 500);
    else if (key == "tremoloDepth") r.number(v, key, l.tremoloDepth, 0, 1);
    else if (key == "jitterRate") r.number(v, key, l.jitterRate, 0, 500);
    else if (key == "jitterDepth") r.number(v, key, l.jitterDepth, 0, 1);
    else if (key == "seed") {
        // Goes through a float because number() writes one; whole numbers up to 1e6 are exact in
        // it, and 3.7 is cut to 3. A refused value leaves the seed at 1.
        float seed = 1;
        r.number(v, key, seed, 0, 1e6f);
        l.seed = static_cast<uint32_t>(seed);
    } else if (key == "pattern") readPattern(r, v, l);
    else if (key == "step") r.number(v, key, l.step, 0.005f, kMaxSeconds);
    else r.fail(key, "unknown key");
}

void readLayer(Reader& r, const Json& j, Layer& layer) {
    if (!j.is_object()) return r.fail("layers", "expected a layer {\"wave\": ...}");
    bool hasFreq = false;
    for (auto& [key, value] : j.items()) {
        readLayerKey(r, key, value, layer);
        hasFreq = hasFreq || key == "freq";
    }
    // Notes of a pattern carry their own pitch; "x" steps and plain layers take freq's.
    const bool needsFreq = layer.pattern.empty() || std::ranges::count(layer.pattern, -1.0f) > 0;
    // Noise may leave freq out. For the other waves a pattern like ["A2", "."] passes without it,
    // while ["x", "A2"] does not.
    if (!hasFreq && needsFreq && layer.wave != Wave::Noise) r.fail("freq", "an oscillator needs a frequency");
    if (!layer.pattern.empty() && layer.step <= 0) r.fail("step", "a pattern needs a step (s)");
    // From here on the pattern holds only frequencies and 0 for rests. Filling in after the loop
    // keeps the result independent of the order of the keys.
    for (float& hz : layer.pattern)
        if (hz < 0) hz = layer.freq.from;
}

void readSoundKey(Reader& r, const std::string& key, const Json& v, Recipe& recipe, std::string_view file) {
    if (key == "length") r.number(v, key, recipe.length, 0.001f, kMaxSeconds);
    else if (key == "peak") r.number(v, key, recipe.peak, 0, 1);
    else if (key == "drive") r.number(v, key, recipe.drive, 0, 20);
    else if (key == "loop") r.flag(v, key, recipe.loop);
    else if (key == "crossfade") r.number(v, key, recipe.crossfade, 0, 1);
    else if (key == "layers") {
        if (!v.is_array() || v.empty()) return r.fail(key, "expected a list of layers");
        recipe.layers.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // A layer gets its own ok flag but shares the error list; messages count layers from
            // 1.
            Reader layer{fmt::format("{}: sound \"{}\", layer {}:", file, recipe.name, i + 1), r.errors};
            readLayer(layer, v[i], recipe.layers[i]);
            // One bad layer spoils the sound, yet the layers after it are still read and reported.
            r.ok = r.ok && layer.ok;
        }
    } else r.fail(key, "unknown key");
}

// Returns false if any part failed, and the caller then drops the recipe. The name is stored
// before the keys are read because the layers' messages quote it.
bool readSound(const std::string& name, const Json& j, std::string_view file, Recipe& recipe,
               std::vector<std::string>& errors) {
    recipe.name = name;
    Reader r{fmt::format("{}: sound \"{}\":", file, name), errors};
    if (!j.is_object()) {
        r.fail("", "expected {\"length\": ..., \"layers\": [...]}");
        return false;
    }
    for (auto& [key, value] : j.items()) readSoundKey(r, key, value, recipe, file);
    if (!j.contains("length")) r.fail("length", "a sound needs a length (s)");
    if (!j.contains("layers")) r.fail("layers", "a sound needs at least one layer");
    // The default crossfade counts too: a loop of 0.08 s without the key fails, since 2 × 0.05 is
    // more than 0.08.
    if (recipe.loop && recipe.crossfade * 2 > recipe.length) r.fail("crossfade", "must be at most half the length");
    return r.ok;
}

}  // namespace

// Takes a capital letter, an optional # or b and one digit, nothing more. "A4" is 12 × 5 + 9 = 69
// and gives 440; "Eb2" is 12 × 3 + 4 - 1 = 39, thirty semitones lower, about 77.8 Hz.
float noteFrequency(std::string_view note) {
    static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return 0;
    int semitone = kSemitones[static_cast<size_t>(note[0] - 'A')];
    size_t i = 1;
    if (note[i] == '#' || note[i] == 'b') semitone += note[i++] == '#' ? 1 : -1;
    // The length test runs first, so "C#" is turned away before the missing digit would be read.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0;
    int midi = 12 * (note[i] - '0' + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Text that does not parse, or is not an object, gives an empty book at the default rate.
// Otherwise a bad sound or key costs only itself and the rest is kept.
RecipeBook parseRecipes(std::string_view text, std::string_view file, std::vector<std::string>& errors) {
    RecipeBook book;
    Json j;
    if (std::string error; !parseJsonText(text, j, error)) {
        errors.push_back(fmt::format("{}: {}", file, error));
        return book;
    }
    Reader top{fmt::format("{}:", file), errors};
    if (!j.is_object()) {
        top.fail("", "expected {\"sampleRate\": 22050, \"sounds\": {...}}");
        return book;
    }
    for (auto& [key, value] : j.items()) {
        if (key == "sampleRate") {
            float rate = 22050;
            top.number(value, key, rate, 8000, 48000);
            // A refused rate leaves 22050 in place; a fraction is cut off.
            book.sampleRate = static_cast<int>(rate);
        } else if (key == "sounds") {
            if (!value.is_object()) {
                top.fail(key, "expected {\"name\": {...}, ...}");
                continue;
            }
            for (auto& [name, sound] : value.items()) {
                Recipe recipe;
                if (readSound(name, sound, file, recipe, errors)) book.recipes.push_back(std::move(recipe));
            }
        } else {
            top.fail(key, "unknown key");
        }
    }
    return book;
}

}  // namespace core::synth
