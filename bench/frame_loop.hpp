#pragma once
// One headless game as the program runs it: a throwaway save, the game's
// systems, a scene in one of the three modes and its autoplay driver. The
// benchmarks that play the game step this, so they all measure the same loop.
#include "app/autoplay.hpp"
#include "app/bike_autoplay.hpp"
#include "app/game_systems.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/render/renderer.hpp"
#include "core/store/settings_store.hpp"
#include "legacy/game_mode.hpp"

#include <cstdint>
#include <memory>
#include <string>

struct FrameLoopOptions {
    std::string scene = "highWayGameplay";
    GameModes mode = GameModes::car;
    uint64_t seed = 7;
    bool autoplay = true;
    // Build the draw list every frame, as a window would; a plain headless run does not.
    bool drawList = false;
};

class FrameLoop {
public:
    explicit FrameLoop(const FrameLoopOptions& options = {}) {
        store = core::SettingsStore::open(":memory:", log);
        core::WorldOptions worldOptions;
        worldOptions.seed = options.seed;
        worldOptions.autoplay = options.autoplay;
        world = std::make_unique<core::World>(log, *store, worldOptions);
        app::installGameSystems(*world);
        world->system<core::RenderSystem>().drawWhenHeadless = options.drawList;
        GameMode::current = options.mode;
        if (options.autoplay) {
            if (GameMode::ridesBike()) driver = std::make_unique<BikeAutoplayDriver>(*world);
            else driver = std::make_unique<AutoplayDriver>(*world, options.seed);
            world->input.setSource(driver.get());
        }
        loaded = world->loadSceneNow(options.scene);
    }
    // The next loop starts from the game's declared class-wide values.
    ~FrameLoop() {
        driver.reset();
        world.reset();
        core::resetClassWideValues();
    }
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    core::Log log;
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::World> world;
    std::unique_ptr<core::InputSource> driver;
    bool loaded = false;
};
