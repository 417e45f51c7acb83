#pragma once
// A headless world on a fixed 1/60 s clock with an in-memory store and a
// captured log, for behaviour tests.
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"

#include <memory>

namespace testing_support {

struct TestWorld {
    explicit TestWorld(core::WorldOptions options = {}) {
        log.addSink(capture);
        store = core::SettingsStore::open(":memory:", log);
        world = std::make_unique<core::World>(log, *store, options);
    }

    core::World& operator*() { return *world; }
    core::World* operator->() { return world.get(); }

    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::World> world;
};

}  // namespace testing_support
