#pragma once
// A gameplay scene run headless under the autoplay driver, drawing nothing:
// the frame loop the benchmarks time. The next run starts from the game's
// declared class-wide values.
#include "app/autoplay.hpp"
#include "app/game_systems.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"

#include <memory>
#include <string>

namespace bench_support {

struct AutoplayRun {
    explicit AutoplayRun(const std::string& scene = "highWayGameplay", uint64_t driverSeed = 7) {
        store = core::SettingsStore::open(":memory:", log);
        core::WorldOptions options;
        options.autoplay = true;
        world = std::make_unique<core::World>(log, *store, options);
        core::installEngineSystems(*world);
        app::installGameSystems(*world);
        world->system<core::RenderSystem>().drawWhenHeadless = false;
        driver = std::make_unique<AutoplayDriver>(*world, driverSeed);
        world->input.setSource(driver.get());
        loaded = world->loadSceneNow(scene);
    }
    ~AutoplayRun() {
        driver.reset();
        world.reset();
        core::resetClassWideValues();
    }
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    core::Log log;
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::World> world;
    std::unique_ptr<AutoplayDriver> driver;
    bool loaded = false;
};

}  // namespace bench_support
