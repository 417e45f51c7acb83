#pragma once
// A headless world on a fixed 1/60 s clock with an in-memory store (or one at
// `storePath`) and a captured log, for behaviour tests. It leaves the class-wide values of the
// game as declared, for the next test.
#include "app/game_systems.hpp"
#include "core/engine/engine_systems.hpp"
#include "core/objects/class_wide.hpp"
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"

#include <memory>
#include <string>

namespace testing_support {

struct TestWorld {
    explicit TestWorld(core::WorldOptions options = {}, const std::string& storePath = ":memory:") {
        log.addSink(capture);
        store = core::SettingsStore::open(storePath, log);
        world = std::make_unique<core::World>(log, *store, options);
        core::installEngineSystems(*world);
        app::installGameSystems(*world);
    }
    ~TestWorld() {
        world.reset();
        core::resetClassWideValues();
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    core::World& operator*() { return *world; }
    core::World* operator->() { return world.get(); }

    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::World> world;
};

}  // namespace testing_support
