#pragma once
// One headless world on the shipped assets for the whole fuzzing session: the
// loaders under test need a world to build into, and making one per input
// would measure start-up instead of the loaders.
#include "core/engine/engine_systems.hpp"
#include "core/objects/world.hpp"
#include "core/platform/log.hpp"
#include "core/store/settings_store.hpp"

#include <memory>

namespace fuzzing {

struct FuzzWorld {
    FuzzWorld() : store(core::SettingsStore::open(":memory:", log)), world(log, *store) {
        core::installEngineSystems(world);
    }

    static FuzzWorld& instance() {
        static FuzzWorld shared;
        return shared;
    }

    core::Log log;  // no sinks: the loaders' complaints are the expected outcome
    std::unique_ptr<core::SettingsStore> store;
    core::World world;
};

}  // namespace fuzzing
