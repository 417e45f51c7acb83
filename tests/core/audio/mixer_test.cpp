#include "core/audio/audio.hpp"
#include "core/audio/mixer.hpp"
#include "core/audio/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr int kRate = 44100;

// The game's own clips, made from assets/sounds.json as the game makes them.
struct GameClips {
    std::map<std::string, core::AudioClip> byName;
    std::map<std::string, std::vector<float>> rendered;  // the floats each clip was stored from

    GameClips() {
        std::ifstream file(std::string(DM_ASSET_DIR) + "/sounds.json");
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> errors;
        core::synth::RecipeBook book = core::synth::parseRecipes(text.str(), "sounds.json", errors);
        EXPECT_TRUE(errors.empty());
        for (const core::synth::Recipe& recipe : book.recipes) {
            core::AudioClip& clip = byName[recipe.name];
            clip.name = recipe.name;
            clip.sampleRate = book.sampleRate;
            rendered[recipe.name] = core::synth::render(recipe, book.sampleRate);
            clip.samples = core::toPcm16(rendered[recipe.name]);
            clip.length = recipe.length;
            clip.music = recipe.name.ends_with("Music");
            clip.loaded = true;
        }
    }
    const core::AudioClip& operator[](const std::string& name) { return byName.at(name); }
};

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

std::vector<float> render(core::Mixer& mixer, float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    mixer.render(out);
    return out;
}

struct MixerBurst : ::testing::Test {
    GameClips clips;

    // Four guns fired on the same sample, the explosion, the engine and the music.
    void startBurst(core::Mixer& mixer) {
        for (int gun = 0; gun < 4; ++gun) mixer.start(clips["Bullet1"], 0, false);
        mixer.start(clips["crash"], 0, false);
        mixer.start(clips["engine"], 0, true);
        mixer.start(clips["menuMusic"], 0, true);
    }

    // What the device would have got before: every voice summed as it is.
    float rawPeak() {
        std::vector<float> sum(kRate, 0.0f);
        auto add = [&](const core::AudioClip& clip, int times) {
            for (size_t i = 0; i < sum.size(); ++i) {
                const size_t at = i * static_cast<size_t>(clip.sampleRate) / kRate % clip.samples.size();
                sum[i] += static_cast<float>(times) * clip.samples[at] / core::AudioClip::kPcmFullScale;
            }
        };
        add(clips["Bullet1"], 4);
        add(clips["crash"], 1);
        add(clips["engine"], 1);
        add(clips["menuMusic"], 1);
        return peakOf(sum);
    }
};

TEST_F(MixerBurst, FourGunsAnExplosionAndTheEngineStayUnderFullScale) {
    ASSERT_GT(rawPeak(), 2.0f) << "the burst must be one that clipped before";
    core::Mixer mixer(kRate);
    startBurst(mixer);
    const std::vector<float> out = render(mixer, 2.0f);
    const core::MixerTuning tuning;
    EXPECT_LE(peakOf(out), tuning.ceiling + 1e-6f);
    EXPECT_GT(peakOf(out), 0.6f * tuning.ceiling) << "limited, not crushed";
    EXPECT_LT(peakOf(out), 1.0f);
}

TEST(ClipSamples, FloatsAreStoredAsRoundedSixteenBitClippedAtFullScale) {
    const std::vector<float> floats{0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1e-6f, 2.0f, -3.0f};
    const std::vector<int16_t> expected{0, 32767, -32767, 16384, -8192, 0, 32767, -32767};
    EXPECT_EQ(core::toPcm16(floats), expected);
}

TEST_F(MixerBurst, AStoredClipPlaysAsTheFloatsItWasMadeFrom) {
    // At the clip's own rate each output sample is one stored sample, limiter-delayed.
    const core::AudioClip& engine = clips["engine"];
    const std::vector<float>& made = clips.rendered["engine"];
    const core::MixerTuning tuning;
    ASSERT_LT(peakOf(made) * tuning.effectsTrim, tuning.ceiling) << "a sound the limiter leaves alone";
    core::Mixer mixer(engine.sampleRate);
    mixer.start(engine, 0, false);
    const size_t delay = static_cast<size_t>(tuning.lookAhead);
    std::vector<float> out(made.size() + delay);
    mixer.render(out);
    float worst = 0;
    for (size_t i = 0; i < made.size(); ++i)
        worst = std::max(worst, std::fabs(out[i + delay] - tuning.effectsTrim * made[i]));
    EXPECT_LE(worst, tuning.effectsTrim / core::AudioClip::kPcmFullScale);
}

TEST_F(MixerBurst, MasterVolumeActsBeforeTheLimiter) {
    // A quiet sound is not limited: half the master gives half the level.
    core::Mixer full(kRate), half(kRate);
    half.setMasterGain(0.5f);
    for (core::Mixer* mixer : {&full, &half}) mixer->start(clips["click"], 0, false);
    EXPECT_NEAR(peakOf(render(half, 0.1f)), 0.5f * peakOf(render(full, 0.1f)), 1e-4f);

    // A burst at half the master is still limited to the same ceiling, not to half of it.
    core::Mixer burst(kRate);
    burst.setMasterGain(0.5f);
    startBurst(burst);
    const float peak = peakOf(render(burst, 1.0f));
    EXPECT_LE(peak, core::MixerTuning{}.ceiling + 1e-6f);
    EXPECT_GT(peak, 0.5f * core::MixerTuning{}.ceiling);
}

TEST_F(MixerBurst, MusicDucksUnderTheBurstAndComesBack) {
    core::Mixer mixer(kRate);
    mixer.start(clips["menuMusic"], 0, true);
    render(mixer, 0.5f);
    EXPECT_NEAR(mixer.musicDuck(), 1.0f, 0.05f);
    for (int gun = 0; gun < 4; ++gun) mixer.start(clips["Bullet1"], 0, false);
    render(mixer, 0.05f);
    EXPECT_LT(mixer.musicDuck(), 0.8f);
    render(mixer, 3.0f);
    EXPECT_GT(mixer.musicDuck(), 0.95f);
    EXPECT_GT(mixer.limiterGain(), 0.99f) << "the limiter lets go once the burst is over";
}

TEST_F(MixerBurst, PauseHoldsEveryVoiceInSilence) {
    core::Mixer mixer(kRate);
    const int voice = mixer.start(clips["engine"], 0, true);
    ASSERT_GE(voice, 0);
    render(mixer, 0.2f);
    mixer.setPaused(true);
    EXPECT_EQ(peakOf(render(mixer, 0.2f)), 0.0f);
    mixer.setPaused(false);
    EXPECT_GT(peakOf(render(mixer, 0.2f)), 0.05f);
}

TEST_F(MixerBurst, VoicesAreTakenUntilStopped) {
    core::Mixer mixer(kRate);
    std::vector<int> voices;
    for (int i = 0; i < core::Mixer::kVoices; ++i) voices.push_back(mixer.start(clips["click"], 0, false));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), -1), 0);
    render(mixer, 0.2f);  // every click has ended, but none was stopped
    EXPECT_EQ(mixer.start(clips["click"], 0, false), -1);
    mixer.stop(voices[5]);
    EXPECT_EQ(mixer.start(clips["click"], 0, false), voices[5]);
}

}  // namespace
