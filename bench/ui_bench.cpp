// A HUD-sized canvas of 200 texts and images, headless: the frame's UI cost
// and its draw calls as the sprite batch counts them (target: at most 10).
#include "core/engine/engine_systems.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/ui/text.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kRows = 100;  // an image and a text each

struct HudWorld {
    HudWorld() {
        store = core::SettingsStore::open(":memory:", log);
        world = std::make_unique<core::World>(log, *store);
        core::installEngineSystems(*world);
        core::GameObject* canvas = world->createObject("Canvas");
        canvas->AddComponent<core::Canvas>();
        for (int i = 0; i < kRows; ++i) {
            core::GameObject* row = world->createObject("Row" + std::to_string(i), &canvas->transform);
            auto* rt = row->AddComponent<core::RectTransform>();
            rt->anchoredPosition = {static_cast<float>(i % 4) * 150 - 225, static_cast<float>(i / 4) * 40 - 500};
            rt->sizeDelta = {140, 36};
            row->AddComponent<core::Image>()->color = {0.1f, 0.1f, 0.1f, 0.8f};
            core::GameObject* label = world->createObject("Label", &row->transform);
            auto* lrt = label->AddComponent<core::RectTransform>();
            lrt->anchorMin = {0, 0};
            lrt->anchorMax = {1, 1};
            lrt->sizeDelta = {0, 0};
            auto* text = label->AddComponent<core::Text>();
            text->text = "KILLS " + std::to_string(i * 7);
            text->fontSize = 28;
        }
        world->step();  // rasterises the glyphs once
    }

    core::Log log;
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::World> world;
};

void BM_HudFrame(benchmark::State& state) {
    HudWorld hud;
    for (auto _ : state) hud.world->step();
    const core::SpriteBatch& batch = core::spriteBatch(*hud.world);
    state.counters["drawCalls"] = batch.drawCalls();
    state.counters["quads"] = batch.quadCount();
    state.counters["elements"] = 2 * kRows;
    if (batch.drawCalls() > 10) state.SkipWithError("more than 10 draw calls for 200 texts and images");
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// Hit-testing walks the same layout: the cost of one press on a full canvas.
void BM_RaycastFullCanvas(benchmark::State& state) {
    HudWorld hud;
    core::Ui& ui = hud.world->system<core::Ui>();
    for (auto _ : state) benchmark::DoNotOptimize(ui.raycast({288, 512}));
}
BENCHMARK(BM_RaycastFullCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
