// Whole runs of the real highway scene, headless on the fixed clock.
#include "support/test_world.hpp"

#include "app/autoplay.hpp"
#include "core/objects/game_object.hpp"
#include "hud/ingame_ui_control.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"
#include "run/player_car_control.hpp"
#include "zombies/normal_zombie_controller.hpp"
#include "zombies/run_stats.hpp"
#include "zombies/smart_zombie_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int64_t kFramesPerSecond = 60;

struct HighwayRun {
    explicit HighwayRun(int vehicle = 0) {
        keys::setInt(tw->store(), keys::VehicleIndex, vehicle);
        loaded = tw->loadSceneNow("highWayGameplay");
    }
    core::World& world() { return *tw; }
    const RunCounters& counters() { return runStats(*tw).counters; }
    float vehicleZ() { return GameController::Static->playerobject->transform.position().z; }

    testing_support::TestWorld tw;
    bool loaded = false;
};

// Steps until `done` holds or the time is up; false when it never held.
template <class Done>
bool stepUntil(core::World& world, double seconds, Done done) {
    for (int64_t f = 0; f < static_cast<int64_t>(seconds * kFramesPerSecond); ++f) {
        world.step();
        if (done()) return true;
    }
    return false;
}

TEST(HighwayRunUnattended, IntroSpawnsAClingingZombieTheEndAndTheScoreCard) {
    HighwayRun run;
    ASSERT_TRUE(run.loaded);
    core::World& world = run.world();
    world.step();
    GameController& controller = *GameController::Static;
    ASSERT_TRUE(controller.playerobject);
    const float startZ = controller.LastPosition;
    EXPECT_EQ(controller.finalposition, startZ);

    // The intro: 2.5 s with the HUD hidden and nothing spawned.
    Tovik_IngameUiControl& hud = *Tovik_IngameUiControl::Static;
    auto zombies = [&] { return run.counters().spawned.smartZombies + run.counters().spawned.normalZombies; };
    bool hudEarly = false;
    ASSERT_TRUE(stepUntil(world, 10, [&] {
        hudEarly = hudEarly || (!controller.isGameStarted && hud.HudMenu->activeSelf());
        return controller.isGameStarted;
    }));
    EXPECT_NEAR(world.time.timeSinceLevelLoad, 2.5, 1.5 / kFramesPerSecond);
    EXPECT_FALSE(hudEarly);
    EXPECT_TRUE(hud.HudMenu->activeSelf());
    EXPECT_EQ(zombies(), 0);
    EXPECT_EQ(run.counters().spawned.enemyCars, 0);

    // The first zombie: more than 25 past the start, 40 / 30 / 20 ahead by its wave.
    // The first enemy car: more than 35 past the start, 50 ahead in the middle.
    // Each is measured in the frame it appears, before anything has moved it.
    bool zombieSeen = false, carSeen = false;
    ASSERT_TRUE(stepUntil(world, 30, [&] {
        const float z = run.vehicleZ();
        if (!zombieSeen && zombies() > 0) {
            zombieSeen = true;
            const RunStats& stats = runStats(world);
            const core::Component* first = stats.smartZombies.empty()
                                               ? static_cast<const core::Component*>(stats.normalZombies.front())
                                               : stats.smartZombies.front();
            const core::Vec3 at = first->transform().position();
            EXPECT_GT(z - startZ, 25);
            const float ahead = at.z - z;
            EXPECT_TRUE(std::abs(ahead - 40) < 1e-3f || std::abs(ahead - 30) < 1e-3f || std::abs(ahead - 20) < 1e-3f)
                << ahead;
            EXPECT_NEAR(at.y, -0.406f, 1e-4f);
        }
        if (!carSeen && run.counters().spawned.enemyCars > 0) {
            carSeen = true;
            const core::GameObject* car = world.FindWithTag("EnemyCars");
            EXPECT_GT(z - startZ, 35);
            if (car) {
                EXPECT_EQ(car->transform.position(), core::Vec3(0, 0, z + 50));
            } else {
                ADD_FAILURE() << "no object tagged EnemyCars";
            }
        }
        return zombieSeen && carSeen;
    }));

    // A zombie clings and the driver's health drains.
    ASSERT_TRUE(stepUntil(world, 60, [&] { return run.counters().clings > 0; }));
    const float health = playerCarControl::Static->health;
    world.stepFrames(30);
    EXPECT_LT(playerCarControl::Static->health, health);

    // The run ends; half a second later the score card banks the cash and records the distance.
    ASSERT_TRUE(stepUntil(world, 120, [&] { return controller.isgameOver; }));
    EXPECT_FALSE(hud.GameEndMenuParent->activeSelf());
    world.stepSeconds(0.6);
    EXPECT_TRUE(hud.GameEndMenuParent->activeSelf());
    EXPECT_GT(hud.inGameDistance, 0);
    EXPECT_EQ(keys::getInt(world.store(), keys::TotalCoins), hud.inGameCashCount);
    EXPECT_FLOAT_EQ(keys::getFloat(world.store(), keys::BestDistance), static_cast<float>(hud.inGameDistance));
    const RunCounters& c = run.counters();
    EXPECT_EQ(c.kills.bullet + c.kills.runOver + c.kills.nitrous + c.kills.damagecars, hud.inGameKillsCount);
}

TEST(HighwayRunAutoplay, TwoMinutesKillZombiesByBulletsAndByRunningThemOver) {
    HighwayRun run;
    ASSERT_TRUE(run.loaded);
    AutoplayDriver driver(run.world(), 1);
    run.world().input.setSource(&driver);
    run.world().stepSeconds(120);
    const RunCounters& c = run.counters();
    EXPECT_GT(c.kills.bullet, 0);
    EXPECT_GT(c.kills.runOver, 0);
    EXPECT_GT(c.spawned.enemyCars, 0);
    EXPECT_GT(Tovik_IngameUiControl::Static->inGameKillsCount, 0);
}

// The same seeded run, left alone, on screens of 30, 60 and 144 Hz: the
// clinging zombies drain the driver by time, not by frame, so the health at
// each metre and the distance where the run ends stay the same at every rate.
// The second vehicle's pace keeps each spawn clear of a wave's change by more
// than a frame, so the same zombies come on the same sides at every rate.
TEST(HighwayRunFrameRates, HealthAtTheSameDistanceIsTheSameAt30And60And144Hz) {
    // The health when each whole metre is first shown, until the run ends.
    auto healthByMetre = [](float framesPerSecond) {
        std::vector<float> health;
        HighwayRun run(1);
        if (!run.loaded) return health;
        core::FixedClock clock(1.0f / framesPerSecond);
        run.world().setClock(&clock);
        const auto frames = static_cast<int64_t>(90 * framesPerSecond);
        for (int64_t f = 0; f < frames; ++f) {
            run.world().step();
            const Tovik_IngameUiControl* hud = Tovik_IngameUiControl::Static.get();
            const playerCarControl* vehicle = playerCarControl::Static.get();
            if (!hud || !vehicle || GameController::Static->isgameOver) break;
            while (static_cast<int>(health.size()) < hud->inGameDistance) health.push_back(vehicle->health);
        }
        run.world().setClock(nullptr);
        return health;
    };
    const std::vector<float> at60 = healthByMetre(60);
    ASSERT_GT(at60.size(), 10u);
    ASSERT_LT(at60.back(), 0.5f) << "the zombies drain enough to tell the rates apart";
    for (float rate : {30.0f, 144.0f}) {
        SCOPED_TRACE(rate);
        const std::vector<float> other = healthByMetre(rate);
        EXPECT_NEAR(static_cast<double>(other.size()), static_cast<double>(at60.size()), 1.0) << "metres driven";
        for (size_t m = 0; m < std::min(other.size(), at60.size()); ++m)
            EXPECT_NEAR(other[m], at60[m], 0.03f) << "at " << m + 1 << " m";
    }
}

}  // namespace
