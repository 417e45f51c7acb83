#pragma once
// A headless world over a throwaway asset folder holding the run's templates.
#include "support/test_world.hpp"

#include "core/assets.hpp"
#include "core/game_object.hpp"
#include "core/load_context.hpp"
#include "core/prefab.hpp"
#include "core/world.hpp"
#include "run/camera_rig.hpp"
#include "run/player_car_control.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace run_test {

struct AssetFolder {
    AssetFolder() {
        root = std::filesystem::temp_directory_path() /
               ("dm-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "prefabs/run");
        write("build.json", R"({"scenes": []})");
        // One template per role; each root carries its own name, so spawns can be counted.
        for (const char* name : {"SmartZombie", "SmartZombieB", "EnemyCar", "NormalZombie", "Vehicle0", "Vehicle1",
                                 "Vehicle2", "Explosion", "Sparks", "BulletLeft", "BulletRight"})
            write(std::string("prefabs/run/") + name + ".json", std::string(R"({"name": ")") + name + R"("})");
    }
    ~AssetFolder() { std::filesystem::remove_all(root); }
    void write(const std::string& relative, const std::string& text) const { std::ofstream(root / relative) << text; }
    core::WorldOptions options() const {
        core::WorldOptions o;
        o.assetDir = root.string();
        return o;
    }
    std::filesystem::path root;
    inline static int counter = 0;
};

struct RunFixture : ::testing::Test {
    RunFixture() : tw(folder.options()) {
        // Class-wide state outlives scenes, and so tests; start each from a fresh load.
        PlayerCamera::targetTrans = nullptr;
        PlayerCamera::currentCamState = CameraStates::intro;
        playerCarControl::isDoubleSpeed = 1;
    }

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
