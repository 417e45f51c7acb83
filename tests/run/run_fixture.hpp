#pragma once
// A headless world over a throwaway asset folder holding the run's templates.
#include "support/asset_folder.hpp"
#include "support/test_world.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/load_context.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/world.hpp"
#include "run/camera_rig.hpp"
#include "run/player_car_control.hpp"

#include <gtest/gtest.h>

#include <string>

namespace run_test {

// One template per role; each root carries its own name, so spawns can be counted.
struct AssetFolder : testing_support::AssetFolder {
    AssetFolder() {
        for (const char* name : {"SmartZombie", "SmartZombieB", "EnemyCar", "NormalZombie", "Vehicle0", "Vehicle1",
                                 "Vehicle2", "Explosion", "Sparks", "BulletLeft", "BulletRight"})
            write(std::string("prefabs/run/") + name + ".json", std::string(R"({"name": ")") + name + R"("})");
    }
};

struct RunFixture : ::testing::Test {
    RunFixture() : tw(folder.options()) {}

    core::World& w() { return *tw; }

    core::Prefab prefab(const std::string& name) {
        core::LoadContext ctx(&w().assets(), "test");
        core::Prefab p{w().assets().prefab("run/" + name, ctx)};
        EXPECT_TRUE(p) << name;
        return p;
    }

    // Live (not yet destroyed) objects of that name.
    std::vector<core::GameObject*> live(const std::string& name) const {
        std::vector<core::GameObject*> found;
        for (const auto& o : tw.world->objects())
            if (o->name == name && !o->isDestroying()) found.push_back(o.get());
        return found;
    }
    size_t count(const std::string& name) const { return live(name).size(); }

    AssetFolder folder;
    testing_support::TestWorld tw;
};

}  // namespace run_test
