// From the main menu to the first frame of a gameplay scene, headless: the
// background parse, the switch (the menu torn down, the scene built) and the
// scene's first frame, without the loading bar's fill that the menu waits for.
#include "app/game_systems.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

const char* const kGameplayScenes[] = {"GamePlay", "highWayGameplay", "cityGameplay", "NightGameplay",
                                       "UrbanGameplay"};

void MenuToGameplay(benchmark::State& state) {
    const std::string scene = kGameplayScenes[state.range(0)];
    state.SetLabel(scene);
    for (auto _ : state) {
        core::Log log;
        auto store = core::SettingsStore::open(":memory:", log);
        auto world = std::make_unique<core::World>(log, *store);
        core::installEngineSystems(*world);
        app::installGameSystems(*world);
        world->loadSceneNow("MainMenu");
        world->stepFrames(5);

        const auto start = std::chrono::steady_clock::now();
        world->loadSceneAsync(scene);
        while (world->activeScene().name != scene) world->step();
        world->step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        world.reset();
        core::resetClassWideValues();
    }
}
BENCHMARK(MenuToGameplay)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
