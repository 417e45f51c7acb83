// Frame time of the sandbox scene filled to N renderers, drawn into a real
// window: run under `xvfb-run -a` (Mesa's software rasteriser). Reports the
// median and 95th-percentile frame and the draw calls per frame.
#include "core/engine/engine_systems.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/log.hpp"
#include "core/render/render_components.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"
#include "core/platform/window.hpp"
#include "core/objects/world.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * double(values.size())))];
}

// Crates and walkers along both sides of the road, ahead of the camera.
void fill(core::World& world, size_t renderers) {
    auto& system = world.system<core::RenderSystem>();
    for (int i = 0; system.meshRenderers().size() < renderers; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const core::Vec3 at{side * (2.5f + float(i % 7)), 0, 4 + float(i / 2 % 60) * 2.2f};
        world.Instantiate(i % 3 ? "sandbox/crate" : "sandbox/zombie", at, core::euler(0, float(i * 37 % 360), 0));
    }
}

void sandboxFrame(benchmark::State& state, bool withWindow) {
    if (withWindow && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run -a");
        return;
    }
    core::Log log;
    auto store = core::SettingsStore::open(":memory:", log);
    std::unique_ptr<core::Window> window;  // outlives the world, whose teardown frees GL objects
    if (withWindow) {
        core::WindowOptions windowOptions;
        windowOptions.vsync = false;
        windowOptions.placement = core::PixelRect{0, 0, core::kPortraitWidth, core::kPortraitHeight};
        std::string error;
        window = core::Window::open(windowOptions, log, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    core::WorldOptions options;
    options.headless = !withWindow;
    core::World world(log, *store, options);
    core::installEngineSystems(world);
    if (window && !world.system<core::RenderSystem>().attachWindow(*window)) {
        state.SkipWithError("no GL renderer");
        return;
    }
    if (!world.loadSceneNow("sandbox")) {
        state.SkipWithError("the sandbox scene does not load");
        return;
    }
    fill(world, static_cast<size_t>(state.range(0)));
    world.stepFrames(10);

    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.step();
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const core::RenderStats& stats = world.system<core::RenderSystem>().stats();
    state.counters["p50_ms"] = percentile(millis, 50);
    state.counters["p95_ms"] = percentile(millis, 95);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["renderers"] = double(world.system<core::RenderSystem>().meshRenderers().size());
}

void BM_SandboxFrameWindow(benchmark::State& state) { sandboxFrame(state, true); }
void BM_SandboxFrameHeadless(benchmark::State& state) { sandboxFrame(state, false); }

}  // namespace

BENCHMARK(BM_SandboxFrameWindow)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
// The CPU side alone (draw list, culling, particles, visibility), for the ratio.
BENCHMARK(BM_SandboxFrameHeadless)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(1);

BENCHMARK_MAIN();
