// Sound: synthesising every clip of assets/sounds.json (start-up budget:
// 100 ms in release), and the per-frame bookkeeping of playing sources.
#include "core/engine/engine_systems.hpp"
#include "core/objects/assets.hpp"
#include "core/audio/audio.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "core/audio/synth.hpp"
#include "core/objects/world.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// Times the two costs of sound: rendering the shipped recipes into samples, and stepping a world
// full of playing sources. The recipe file is read and parsed before the timed loop, so only
// synthesis is measured there. The frame benchmark takes its clips from the world's audio system
// instead.
core::synth::RecipeBook shippedRecipes() {
    std::ifstream in(std::string(DM_ASSET_DIR) + "/sounds.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    return core::synth::parseRecipes(text.str(), "sounds.json", errors);
}

void BM_SynthesiseAllClips(benchmark::State& state) {
    const core::synth::RecipeBook book = shippedRecipes();
    size_t samples = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter gives the samples of one full set whatever the
        // iteration count.
        samples = 0;
        for (const core::synth::Recipe& recipe : book.recipes) {
            std::vector<float> clip = core::synth::render(recipe, book.sampleRate);
            samples += clip.size();
            // Keeps the optimiser from dropping a render whose result is otherwise unused.
            benchmark::DoNotOptimize(clip.data());
        }
    }
    state.counters["clips"] = static_cast<double>(book.recipes.size());
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

void BM_FrameWithPlayingSources(benchmark::State& state) {
    core::Log log;
    auto store = core::SettingsStore::open(":memory:", log);
    core::World world(log, *store);
    core::installEngineSystems(world);
    const core::AudioClip* shot = world.system<core::Audio>().clip("Bullet1");
    std::vector<core::AudioSource*> sources;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* source = world.createObject("Source")->AddComponent<core::AudioSource>();
        source->clip = world.system<core::Audio>().clip("engine");
        source->loop = true;
        source->Play();
        sources.push_back(source);
    }
    size_t next = 0;
    for (auto _ : state) {
        sources[next++ % sources.size()]->PlayOneShot(shot);
        world.step();
    }
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
