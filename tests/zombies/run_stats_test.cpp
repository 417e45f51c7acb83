/*
 * Checks the per-run counters from the events that raise them to the report that shows them.
 * Zombies are spawned, touched and stepped through a scene object, while enemy cars come from the
 * controller as the vehicle advances. The counters start from zero again after a scene load; the
 * report's run section joins them with HUD figures, vehicle health and stored values.
 */
#include "zombies/zombie_scene.hpp"

#include "core/objects/report.hpp"
#include "persistence/keys.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using zombie_test::ZombieScene;

TEST(RunStatsCounters, CountsSpawnsClingsAndKillsByCauseAndStartsAgainWithAScene) {
    ZombieScene s;
    s.addPlaces(1, 0);
    // With gun 2 one bullet kills, so the single touch on shot below is enough.
    keys::setInt(s.world.store(), keys::GunIndex, 2);
    SmartZombieController* clinger = s.smartZombie(ZombieCreateStates::left);
    SmartZombieController* shot = s.smartZombie(ZombieCreateStates::middle);
    NormalZombieController* walker = s.normalZombie(ZombieCreateStates::middle);
    EXPECT_EQ(runStats(s.world).smartZombies.size(), 2u);
    EXPECT_EQ(runStats(s.world).normalZombies.size(), 1u);

    clinger->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    shot->OnTriggerEnter(s.toucher("Bullets"));
    walker->OnTriggerEnter(s.toucher("Untagged", "carTrigger"));
    s.world.step();
    const RunCounters& c = s.counters();
    EXPECT_EQ(c.spawned.smartZombies, 2);
    EXPECT_EQ(c.spawned.normalZombies, 1);
    EXPECT_EQ(c.clings, 1);
    EXPECT_EQ(c.kills.bullet, 1);
    EXPECT_EQ(c.kills.runOver, 1);
    EXPECT_EQ(runStats(s.world).normalZombies.size(), 0u);  // the run-over one left

    ASSERT_TRUE(s.world.loadSceneNow("Road"));
    // Asked for anew, since the reference c was taken before the scene load.
    EXPECT_EQ(s.counters().spawned.smartZombies, 0);
    EXPECT_EQ(s.counters().clings, 0);
    EXPECT_TRUE(runStats(s.world).smartZombies.empty());
}

TEST(RunStatsCounters, EnemyCarsAreCountedAsTheControllerSpawnsThem) {
    ZombieScene s;
    s.controller->car = {zombie_test::prefabNamed(s.world, "fx/blood")};
    s.controller->setEnabled(true);
    s.world.step();  // the controller's first run takes the marks
    s.controller->isGameStarted = true;
    for (int i = 1; i <= 3; ++i) {
        // Moving 36 further along z, then two steps, brings one more car each time round.
        s.vehicleObject->transform.translate({0, 0, 36});
        s.world.stepFrames(2);
        EXPECT_EQ(s.counters().spawned.enemyCars, i);
    }
    // The same move after game over must leave the count at 3.
    s.controller->isgameOver = true;
    s.vehicleObject->transform.translate({0, 0, 36});
    s.world.stepFrames(2);
    EXPECT_EQ(s.counters().spawned.enemyCars, 3);
}

TEST(RunReport, RunSectionHasTheRunsFiguresAndTheStoredOnes) {
    ZombieScene s;
    s.hud->inGameDistance = 57;
    s.hud->inGameKillsCount = 3;
    s.hud->inGameCashCount = 25;
    s.vehicle->health = 0.25f;
    s.controller->isgameOver = true;
    keys::setInt(s.world.store(), keys::TotalCoins, 125);
    keys::setFloat(s.world.store(), keys::BestDistance, 57);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    z->OnTriggerEnter(s.toucher("Untagged", "carTrigger"));
    s.world.step();

    nlohmann::json report;
    core::fillReportSections(s.world, report);
    const nlohmann::json& run = report.at("run");
    EXPECT_EQ(run.at("inGameDistance"), 57);
    // One run-over on top of the figures set above: 3 + 1 kills and 25 + 5 cash.
    EXPECT_EQ(run.at("inGameKillsCount"), 4);
    EXPECT_EQ(run.at("inGameCashCount"), 30);
    EXPECT_FLOAT_EQ(run.at("health").get<float>(), 0.25f);
    EXPECT_EQ(run.at("isgameOver"), true);
    // The stored total stays 125: the 5 cash of this kill is in the HUD figure, not in the store.
    EXPECT_EQ(run.at("TotalCoins"), 125);
    EXPECT_FLOAT_EQ(run.at("BestDistance").get<float>(), 57);
    // Whole objects are compared, so a missing or extra key fails too.
    EXPECT_EQ(run.at("spawned"),
              (nlohmann::json{{"enemy_cars", 0}, {"smart_zombies", 1}, {"normal_zombies", 0}}));
    EXPECT_EQ(run.at("clings"), 0);
    EXPECT_EQ(run.at("kills"), (nlohmann::json{{"bullet", 0}, {"run_over", 1}, {"nitrous", 0}, {"damagecars", 0}}));
}

}  // namespace
