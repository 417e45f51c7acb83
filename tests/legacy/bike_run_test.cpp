// The bike run in the real gameplay scenes, headless on the fixed clock.
#include "legacy/bike_scene.hpp"

#include "core/physics/physics.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/close_call.hpp"
#include "legacy/coin_control.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/traffic_car.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"

#include <gtest/gtest.h>

using namespace bike_testing;

namespace {

TEST(PlayMode, DecidesWhichRigWakesAndCarriesTheEnvironmentToTheBike) {
    struct Case {
        GameModes mode;
        bool bike;
    };
    // Both bike modes share one rig. They differ in which child of it is awake, Missions or
    // Classic, while the car mode wakes the other rig altogether.
    for (const Case c : {Case{GameModes::car, false}, Case{GameModes::bike, true}, Case{GameModes::missions, true}}) {
        SCOPED_TRACE(std::string(GameMode::name(c.mode)));
        BikeScene scene(c.mode);
        ASSERT_TRUE(scene.loaded);
        scene.steps(2);
        core::World& world = scene.world();
        // Exactly one of the two rigs may be found. With both awake, two players and two HUDs
        // would run in the same scene.
        EXPECT_EQ(world.Find("GameplayRig") != nullptr, !c.bike);
        EXPECT_EQ(world.Find("BikeRig/BikeRun") != nullptr, c.bike);
        EXPECT_EQ(world.Find("BikeRig/BikeRun/Missions") != nullptr, c.mode == GameModes::missions);
        EXPECT_EQ(world.Find("BikeRig/BikeRun/Classic") != nullptr, c.mode == GameModes::bike);
        // The road is under the bike wherever the bike starts.
        const core::Vec3 start = c.bike ? scene.bike().transform().position() : GameController::Static->playerobject->transform.position();
        core::RaycastHit hit;
        // The ray begins 5 above the start and runs 20 down, so it finds a road as far as 15 below
        // the vehicle's position.
        EXPECT_TRUE(world.system<core::Physics>().raycast(start + core::Vec3{0, 5, 0}, -core::kUp, 20, hit));
    }
}

TEST(PlayMode, PlayAgainKeepsTheMode) {
    BikeScene scene;
    ASSERT_TRUE(scene.startRiding());
    // This loads the scene again as the play-again button does. The mode has to outlive the load,
    // because the new scene picks its rig from it.
    scene.hud().LoadingBg();
    scene.steps(2);
    EXPECT_EQ(GameMode::current, GameModes::bike);
    EXPECT_TRUE(scene.world().Find("BikeRig/BikeRun"));
    EXPECT_FALSE(scene.world().Find("GameplayRig"));
}

TEST(BikeDistance, CountsTenthsOfTheTravelFromTheStartHalvesToEven) {
    struct Case {
        float travelled;
        int shown;
    };
    // Ten units of travel count as one, and halves go to the even number: 5 gives 0.5 and shows 0,
    // 15 gives 1.5 and shows 2. Rounding halves upwards would show 1 for the first. Travel behind
    // the start counts below zero.
    for (const Case c : {Case{0, 0}, Case{6, 1}, Case{5, 0}, Case{15, 2}, Case{-20, -2}}) {
        SCOPED_TRACE(c.travelled);
        EXPECT_EQ(GamePlayController::distanceAt(GamePlayController::kStartZ + c.travelled), c.shown);
    }
    BikeScene scene;
    ASSERT_TRUE(scene.loaded);
    scene.steps(1);
    // An exact comparison works because the bike has not moved one frame after loading. The
    // displayed distance is measured from this same constant, hence "0 m".
    EXPECT_EQ(scene.bike().transform().position().z, GamePlayController::kStartZ);
    EXPECT_EQ(scene.run().distanceText->text, "0 m");
    EXPECT_EQ(scene.run().CoinsText->text, "000");
}

TEST(BikeTraffic, ADrawEqualToTheLastTwiceSpawnsNothingAndEntryZeroIsNeverUsed) {
    BikeScene scene;
    ASSERT_TRUE(scene.loaded);
    scene.steps(1);
    GamePlayController& run = scene.run();
    int skipped = 0, spawned = 0;
    for (int tick = 0; tick < 60; ++tick) {
        // This is a copy of the world's generator. Drawing from it foretells what the next call
        // will draw without using up the real sequence, so nothing else may draw between here and
        // that call.
        core::Random predict = scene.world().random;
        const int first = predict.range(1, 3);
        // A draw equal to the last one is repeated once. With 1 as the last, drawing 2 is taken at
        // once, 1 then 2 also gives 2, and 1 then 1 stays equal and spawns nothing.
        const int second = first == run.lastRandom ? predict.range(1, 3) : first;
        // It has to be read before the call below, which overwrites it when a draw is accepted.
        const int before = run.lastRandom;
        const size_t carsBefore = scene.world().FindObjectsOfType<trafficCar>().size();
        run.generateTrafficBIKEs();
        scene.steps(1);
        const auto cars = scene.world().FindObjectsOfType<trafficCar>();
        if (second == before) {
            ++skipped;
            EXPECT_EQ(run.lastRandom, before);
            // The number may fall, since older cars can leave during the step, but a skipped draw
            // must not raise it.
            EXPECT_LE(cars.size(), carsBefore);
        } else {
            ++spawned;
            EXPECT_EQ(run.lastRandom, second);
            EXPECT_NE(run.lastRandom, 0);
        }
        for (const trafficCar* car : cars) {
            const float x = car->transform().position().x;
            // The last of the traffic positions is one where no car may ever stand, so every car
            // present is checked after each tick.
            EXPECT_NE(x, run.trafficPositions.back());
        }
    }
    // These two guard the test itself: if all 60 ticks had gone the same way, the other branch
    // would have passed without being tried.
    EXPECT_GT(skipped, 0);
    EXPECT_GT(spawned, 0);
}

TEST(BikeScenery, TreesGrowBesideEveryRoadButTheCity) {
    struct Case {
        const char* scene;
        bool trees;
    };
    for (const Case c : {Case{"cityGameplay", false}, Case{"NightGameplay", true}, Case{"UrbanGameplay", true}}) {
        SCOPED_TRACE(c.scene);
        BikeScene scene(GameModes::bike, c.scene);
        ASSERT_TRUE(scene.startRiding());
        // A few frames of riding give the scenery time to be laid out before it is counted.
        scene.steps(5);
        int trees = 0;
        for (const auto& object : scene.world().objects())
            if (object->name.rfind("SideTree", 0) == 0) ++trees;
        // Only the presence of trees matters. Their number is left open, so the spacing can change
        // without touching this test.
        EXPECT_EQ(trees > 0, c.trees);
    }
}

TEST(BikeCloseCall, EarnsTenOnlyWhileNoMessageShows) {
    BikeScene scene;
    ASSERT_TRUE(scene.loaded);
    scene.steps(1);
    UIControl& hud = scene.hud();
    hud.showCoinAwardMessage();
    // The bonus goes to the run's coins at the moment the message appears, not when it hides
    // again.
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(hud.coinMessageText->text, "+ 10");
    // The message is still up, so this pass earns nothing and the sum stays at 10.
    hud.showCoinAwardMessage();
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    // The scene data hides the message again, and the next pass counts.
    scene.stepUntil(3, [&] { return !hud.messageParent->activeSelf(); });
    hud.showCoinAwardMessage();
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 20);
    // Three passes were reported and two were paid. The counter follows the payments, in step with
    // the 20 coins.
    EXPECT_EQ(hud.closeCallsEarned, 2);
}

TEST(BikeCloseCall, RidingPastACarBesideTheLaneEarnsTheBonusAndANitrousUnit) {
    BikeScene scene;
    ASSERT_TRUE(scene.startRiding());
    const core::Vec3 at = scene.bike().transform().position();
    // The car stands 4.5 to the side and 40 ahead, near enough to count as a close call and far
    // enough out that the bike does not touch it.
    scene.world().Instantiate(scene.run().trafficCars[1], {at.x + 4.5f, 0, at.z + 40}, core::identityQuat());
    // The gauge is static and need not be zero here, so the gain is measured against the value
    // before the pass.
    const float gauge = NitrousIndicator::NitrousCount;
    ASSERT_TRUE(scene.stepUntil(6, [&] { return scene.hud().closeCallsEarned == 1; }));
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, gauge + CloseCall::kNitrousPerEntry);
    EXPECT_FALSE(scene.bike().crashed);
}

TEST(BikeHud, NitrousStartsOnlyAboveOneUnitAndReleasingOverNothingRestoresEveryButton) {
    BikeScene scene;
    ASSERT_TRUE(scene.startRiding());
    UIControl& hud = scene.hud();
    NitrousIndicator& gauge = *NitrousIndicator::Static;
    // The screen points are taken once, up front, through the HUD's own camera. The press and
    // release helpers each run one frame, so the effect of a press can be read straight after it.
    const core::Vec2 nitrous = scene.onScreen("BikeRig/BikeRun/HudRoot/NitrousGroup/NitrousButton");
    const core::Vec2 brake = scene.onScreen("BikeRig/BikeRun/HudRoot/BrakeButton");
    const core::Vec2 nothing{288, 400};

    // Exactly 1 is the border and is still too little: the gauge must hold more than one unit for
    // the boost to start.
    NitrousIndicator::NitrousCount = 1;
    scene.press(nitrous);
    EXPECT_FALSE(gauge.isNitrousOn);
    scene.release(nothing);

    NitrousIndicator::NitrousCount = 50;
    scene.press(nitrous);
    EXPECT_TRUE(gauge.isNitrousOn);
    EXPECT_EQ(hud.nitrousButtonRenderer->color, hud.nitrousButton[1]);
    // The boost factor is checked one frame after the press, when the gauge has had a frame of its
    // own to pass it on to the bike.
    scene.steps(1);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, NitrousIndicator::kBoostFactor);
    scene.release(nitrous);
    EXPECT_FALSE(gauge.isNitrousOn);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1);

    scene.press(brake);
    EXPECT_TRUE(UIControl::isBrakesOn);
    // In both colour lists entry 0 is the button at rest and entry 1 the pressed one.
    EXPECT_EQ(hud.brakeRenderer->color, hud.brakeButtonTex[1]);
    // The finger has slid off the brake before lifting. If only a release over the button counted,
    // the brake would stay on for the rest of the run.
    scene.release(nothing);
    EXPECT_FALSE(UIControl::isBrakesOn);
    EXPECT_EQ(hud.brakeRenderer->color, hud.brakeButtonTex[0]);
    EXPECT_EQ(hud.nitrousButtonRenderer->color, hud.nitrousButton[0]);
}

TEST(BikeHud, BrakingHalvesTheSpeedAndTheGaugeDrainsToOff) {
    BikeScene scene;
    ASSERT_TRUE(scene.startRiding());
    // Half a second of riding lets the speed settle, so that the value read next is a fair base
    // for the comparison.
    scene.steps(30);
    core::Rigidbody& body = *scene.bike().gameObject().GetComponent<core::Rigidbody>();
    const float riding = body.velocity().z;
    // The flag is set directly, leaving the button out of it, and two frames are enough for the
    // bike to follow.
    UIControl::isBrakesOn = true;
    scene.steps(2);
    // The margin is 2% of the riding speed: a bike at 20 has to be between 9.6 and 10.4.
    EXPECT_NEAR(body.velocity().z, riding * 0.5f, riding * 0.02f);
    UIControl::isBrakesOn = false;

    NitrousIndicator& gauge = *NitrousIndicator::Static;
    // Five units drain within the time limit, and the gauge then switches itself off at the same
    // border of one unit that keeps it from starting.
    NitrousIndicator::NitrousCount = 5;
    gauge.isNitrousOn = true;
    ASSERT_TRUE(scene.stepUntil(5, [&] { return !gauge.isNitrousOn; }));
    EXPECT_LE(NitrousIndicator::NitrousCount, 1);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1);
}

TEST(BikeCrash, EndsTheRunOnceShowsTheEndMenuAndBanksTheCoins) {
    BikeScene scene;
    ASSERT_TRUE(scene.startRiding());
    playerBIKEControl& bike = scene.bike();
    // Seven is small and odd, so the stored total at the end shows at once whether the coins were
    // banked twice, which would give 14, or not at all.
    bike.coinsCollected = 7;
    int raised = 0;
    // The event is static and outlives this test, while the handler writes to a local variable. It
    // therefore has to be unsubscribed before the test ends.
    const int id = playerBIKEControl::gameEnded.subscribe([&] { ++raised; });
    // A traffic car straight ahead in the bike's lane.
    const core::Vec3 at = bike.transform().position();
    scene.world().Instantiate(scene.run().trafficCars[1], {at.x, 0, at.z + 30}, core::identityQuat());
    ASSERT_TRUE(scene.stepUntil(5, [&] { return GamePlayController::isGameEnded; }));
    // Ten more frames are run after the crash, with the bike still at the car, so a second ending
    // would be counted.
    scene.steps(10);
    playerBIKEControl::gameEnded.unsubscribe(id);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(bike.crashed);
    // The run controller is switched off by the end of the run, so it no longer spawns traffic or
    // counts distance.
    EXPECT_FALSE(scene.run().enabled());
    EXPECT_TRUE(GameManager::instance->isOver);
    EXPECT_TRUE(scene.world().Find("BikeRig/BikeRun/Classic/GameEnd"));
    EXPECT_FALSE(scene.world().Find("BikeRig/BikeRun/HudRoot/NitrousGroup"));
    EXPECT_EQ(keys::getInt(*scene.tw.store, keys::TotalCoins), 7);
}

TEST(BikeStore, ValuesTheStoreCouldNotHoldReadAsTheNearestItSells) {
    struct Case {
        int nitrous, magnet;
        float gauge, magnetSeconds;
    };
    // The gauge is held to 0 through 100 and the magnet count to 0 through 4. A magnet lasts 5
    // seconds plus one for each level: 9 reads as 4 and gives 9 seconds, -2 reads as 0 and gives
    // 5, and 2 gives 7.
    for (const Case c : {Case{150, 9, 100, 9}, Case{-5, -2, 0, 5}, Case{40, 2, 40, 7}}) {
        SCOPED_TRACE(c.nitrous);
        BikeScene scene(GameModes::bike, "highWayGameplay", [&](core::SettingsStore& store) {
            keys::setInt(store, keys::NitrousCount, c.nitrous);
            keys::setInt(store, keys::MagnetCount, c.magnet);
        });
        ASSERT_TRUE(scene.startRiding());
        EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, c.gauge);
        // A magnet pickup straight under the bike.
        core::GameObject* row = scene.world().Instantiate(scene.run().coinsParent[3], scene.bike().transform().position(), core::identityQuat());
        // The row must contain a pickup called Magnet. It is looked up through the row's transform
        // and then moved on its own, just ahead of the bike, so that the bike rides into it.
        core::GameObject* magnet = row->transform.find("Magnet") ? &row->transform.find("Magnet")->gameObject() : nullptr;
        ASSERT_TRUE(magnet);
        magnet->transform.setPosition(scene.bike().transform().position() + core::Vec3{0, 2, 3});
        // The time is taken before the bike reaches the magnet, and the tolerance of half a second
        // below covers that short ride.
        const float now = static_cast<float>(scene.world().time.timeSinceLevelLoad);
        ASSERT_TRUE(scene.stepUntil(2, [&] { return coinControl::isONMagetPower; }));
        EXPECT_NEAR(scene.bike().magnetUntil - now, c.magnetSeconds, 0.5f);
    }
}

TEST(BikeChoice, AnIndexPastTheBikesRidesTheFirst) {
    for (int index : {-1, 3, 99}) {
        SCOPED_TRACE(index);
        // The seed callback is used here only for its timing: the static index has to be set
        // before the scene loads and chooses the bike.
        BikeScene scene(GameModes::bike, "highWayGameplay", [&](core::SettingsStore&) { BIKESelection::BIKEIndex = index; });
        ASSERT_TRUE(scene.loaded);
        scene.steps(1);
        EXPECT_EQ(scene.run().playerObj->name, "BikeRed");
    }
}

}  // namespace
