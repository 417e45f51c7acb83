// The bike run and the missions at their edges, as a player meets them: an ad
// or the briefing holds the ride, the back key and leaving the window pause
// it, the end panels say what was banked and nothing under a panel answers.
#include "legacy/bike_scene.hpp"

#include "ads/kestra_sdk.hpp"
#include "core/audio/audio.hpp"
#include "core/engine/device.hpp"
#include "core/ui/ui_system.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/level_manager.hpp"
#include "legacy/main_menu_ui.hpp"
#include "legacy/mission_ai.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/tilt_tuto.hpp"
#include "legacy/traffic_car.hpp"
#include "options/settings_screen.hpp"
#include "persistence/keys.hpp"

#include <gtest/gtest.h>

#include <ctime>

using namespace bike_testing;

namespace {

constexpr const char* kMissionCanvas = "BikeRig/BikeRun/Missions/MissionCanvas/";

void returningPlayer(core::SettingsStore& store) {
    // The tilt hint is not shown any more: the ride starts as soon as it can.
    keys::setInt(store, keys::TiltPlayTimes, TiltTuto::kTimesShown);
    keys::setInt(store, keys::Level, 1);
}

const char* sceneOf(GameModes mode) { return mode == GameModes::missions ? "GamePlay" : "highWayGameplay"; }

void press(BikeScene& scene, core::Key key) {
    const int64_t next = scene.world().time.frameCount + 1;
    scene.input.keyPress(next, key, next + 1);
    scene.world().input.setSource(&scene.input);
    scene.steps(3);
}

void send(BikeScene& scene, core::InputEvent::Type type) {
    scene.input.add({scene.world().time.frameCount + 1, type});
    scene.world().input.setSource(&scene.input);
    scene.steps(2);
}

bool shown(BikeScene& scene, const std::string& path) { return scene.world().Find(path) != nullptr; }

MissionAI& mission(BikeScene& scene) { return *scene.world().FindObjectOfType<MissionAI>(); }

// The kit is in place before the scene, as it is after the menus, and shows
// its interstitial when the scene's manager asks for the start-of-run ad.
struct AdFirst {
    explicit AdFirst(GameModes mode) : scene(mode, "", returningPlayer) {
        scene.world().Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
        scene.world().stepSeconds(3);  // its interstitial has arrived
        kit = KestraSdk::Instance(scene.world());
        // The first start-of-run call of a sitting is skipped by the rotation;
        // the scene is entered until one shows, as on a second run.
        for (int tries = 0; tries < 4 && kit && !kit->isShowingFullScreenAd(); ++tries) {
            loaded = scene.world().loadSceneNow(sceneOf(mode));
            scene.steps(1);
        }
    }
    BikeScene scene;
    KestraSdk* kit = nullptr;
    bool loaded = false;
};

TEST(RideHolds, AnAdAtTheStartHoldsTheBikeRunUntilItCloses) {
    AdFirst run(GameModes::bike);
    ASSERT_TRUE(run.loaded && run.kit && run.kit->isShowingFullScreenAd());
    BikeScene& scene = run.scene;
    const float startZ = scene.bike().transform().position().z;
    scene.world().stepSeconds(5);
    EXPECT_FLOAT_EQ(scene.bike().transform().position().z, startZ) << "the bike rode under the ad";
    EXPECT_EQ(GamePlayController::distanceTravelled, 0);
    EXPECT_TRUE(trafficCar::live.empty()) << "traffic came under the ad";
    run.kit->closeFullScreenAd();
    scene.world().stepSeconds(3);
    EXPECT_GT(scene.bike().transform().position().z, startZ + 10) << "and rides once it has closed";
    EXPECT_EQ(scene.world().time.timeScale, 1);
}

TEST(RideHolds, AnAdAndThenTheBriefingHoldTheMissionClockUntilGo) {
    AdFirst run(GameModes::missions);
    ASSERT_TRUE(run.loaded && run.kit && run.kit->isShowingFullScreenAd());
    BikeScene& scene = run.scene;
    const float limit = mission(scene).timeLeft;
    const float startZ = scene.bike().transform().position().z;
    scene.world().stepSeconds(5);
    run.kit->closeFullScreenAd();
    ASSERT_TRUE(shown(scene, std::string(kMissionCanvas) + "Briefing"));
    scene.world().stepSeconds(5);
    EXPECT_FLOAT_EQ(mission(scene).timeLeft, limit) << "the clock ran under the ad or the briefing";
    EXPECT_FLOAT_EQ(scene.bike().transform().position().z, startZ);
    scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
    ASSERT_TRUE(scene.stepUntil(5, [&] { return scene.run().isStarted(); }));
    scene.world().stepSeconds(2);
    EXPECT_LT(mission(scene).timeLeft, limit - 1);
}

// Escape, the gamepad's Back and Start pause a classic run and a mission and
// resume them; the mission's pause is its level manager's.
TEST(RidePause, TheBackKeysPauseAndResumeBothModes) {
    struct Case {
        GameModes mode;
        core::Key key;
    };
    for (const Case c : {Case{GameModes::bike, core::Key::Escape}, Case{GameModes::bike, core::Key::PadStart},
                         Case{GameModes::missions, core::Key::Escape}, Case{GameModes::missions, core::Key::PadBack}}) {
        SCOPED_TRACE(std::string(GameMode::name(c.mode)) + " " + std::string(core::keyName(c.key)));
        BikeScene scene(c.mode, sceneOf(c.mode), returningPlayer);
        ASSERT_TRUE(scene.loaded);
        scene.steps(1);
        if (c.mode == GameModes::missions) scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
        ASSERT_TRUE(scene.startRiding());
        scene.steps(30);
        press(scene, c.key);
        EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::paused);
        EXPECT_EQ(scene.world().time.timeScale, 0);
        EXPECT_FALSE(shown(scene, "BikeRig/BikeRun/HudRoot/BrakeButton"));
        if (c.mode == GameModes::missions) {
            EXPECT_TRUE(GameManager::instance->isPaused());
            EXPECT_TRUE(shown(scene, std::string(kMissionCanvas) + "Pause"));
            EXPECT_FALSE(shown(scene, std::string(kMissionCanvas) + "InPlay"));
        } else {
            EXPECT_TRUE(shown(scene, "BikeRig/BikeRun/HudRoot/PauseMenu"));
        }
        const float z = scene.bike().transform().position().z;
        scene.world().stepSeconds(2);
        EXPECT_FLOAT_EQ(scene.bike().transform().position().z, z);
        press(scene, c.key);
        EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::riding);
        EXPECT_EQ(scene.world().time.timeScale, 1);
        EXPECT_TRUE(shown(scene, "BikeRig/BikeRun/HudRoot/BrakeButton"));
        EXPECT_FALSE(shown(scene, "BikeRig/BikeRun/HudRoot/PauseMenu"));
        EXPECT_FALSE(shown(scene, std::string(kMissionCanvas) + "Pause"));
    }
}

TEST(RidePause, TheIIButtonOfAMissionIsTheLevelManagersPause) {
    BikeScene scene(GameModes::missions, "GamePlay", returningPlayer);
    ASSERT_TRUE(scene.loaded);
    scene.steps(1);
    scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
    ASSERT_TRUE(scene.startRiding());
    const core::Vec2 button = scene.onScreen("BikeRig/BikeRun/HudRoot/pauseIngame");
    scene.press(button);
    scene.release(button);
    EXPECT_TRUE(GameManager::instance->isPaused());
    EXPECT_TRUE(shown(scene, std::string(kMissionCanvas) + "Pause"));
    EXPECT_FALSE(shown(scene, "BikeRig/BikeRun/HudRoot/PauseMenu")) << "not the classic panel";
    GameManager::instance->btn_resume();  // the panel's RESUME
    scene.steps(1);
    EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::riding);
    EXPECT_TRUE(shown(scene, "BikeRig/BikeRun/HudRoot/pauseIngame")) << "the HUD came back with the ride";
}

TEST(RidePause, LeavingTheWindowPausesAndTheRideWaitsForThePlayer) {
    for (const GameModes mode : {GameModes::bike, GameModes::missions}) {
        SCOPED_TRACE(std::string(GameMode::name(mode)));
        BikeScene scene(mode, sceneOf(mode), returningPlayer);
        ASSERT_TRUE(scene.loaded);
        scene.steps(1);
        if (mode == GameModes::missions) scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
        ASSERT_TRUE(scene.startRiding());
        send(scene, core::InputEvent::Type::FocusLost);
        EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::paused);
        send(scene, core::InputEvent::Type::FocusGained);
        scene.world().stepSeconds(1);
        EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::paused) << "the pause panel waits";
    }
}

TEST(RidePause, TheClassicPausePanelOpensTheSettingsWhichTakeTheBackKeyFirst) {
    BikeScene scene(GameModes::bike, "highWayGameplay", returningPlayer);
    ASSERT_TRUE(scene.startRiding());
    press(scene, core::Key::Escape);
    const core::Vec2 settings = scene.onScreen("BikeRig/BikeRun/HudRoot/PauseMenu/settings");
    scene.press(settings);
    scene.release(settings);
    scene.steps(2);
    ASSERT_TRUE(scene.world().FindObjectOfType<options::SettingsScreen>());
    press(scene, core::Key::Escape);
    EXPECT_FALSE(scene.world().FindObjectOfType<options::SettingsScreen>());
    EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::paused) << "the key closed the settings only";
    EXPECT_TRUE(shown(scene, "BikeRig/BikeRun/HudRoot/PauseMenu"));
    press(scene, core::Key::Escape);
    EXPECT_EQ(scene.hud().rideState(), UIControl::RideState::riding);
}

// Under the pause and end panels the riding controls are hidden and answer
// neither the pointer nor the keys.
TEST(RideHud, TheRidingControlsAreHiddenAndInertUnderThePanels) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "end panel" : "pause panel");
        BikeScene scene(GameModes::bike, "highWayGameplay", returningPlayer);
        ASSERT_TRUE(scene.startRiding());
        const core::Vec2 brake = scene.onScreen("BikeRig/BikeRun/HudRoot/BrakeButton");
        const core::Vec2 nitrous = scene.onScreen("BikeRig/BikeRun/HudRoot/NitrousGroup/NitrousButton");
        if (ended) {
            const core::Vec3 at = scene.bike().transform().position();
            scene.world().Instantiate(scene.run().trafficCars[1], {at.x, 0, at.z + 30}, core::identityQuat());
            ASSERT_TRUE(scene.stepUntil(5, [&] { return GamePlayController::isGameEnded; }));
            scene.steps(2);
        } else {
            press(scene, core::Key::Escape);
        }
        for (const char* part : {"BrakeButton", "Speedometer", "CameraChangeAngleBtn", "NitrousGroup", "pauseIngame"})
            EXPECT_FALSE(shown(scene, std::string("BikeRig/BikeRun/HudRoot/") + part)) << part;
        NitrousIndicator::NitrousCount = 50;
        scene.press(brake);
        EXPECT_FALSE(UIControl::isBrakesOn);
        scene.release(brake);
        scene.press(nitrous);
        EXPECT_FALSE(NitrousIndicator::Static && NitrousIndicator::Static->isNitrousOn);
        scene.release(nitrous);
        const int64_t next = scene.world().time.frameCount + 1;
        scene.input.keyPress(next, core::Key::DownArrow, next + 5);
        scene.steps(2);
        EXPECT_FALSE(UIControl::isBrakesOn) << "the brake key";
        scene.steps(5);
    }
}

TEST(RideKeys, RightControlIsTheNitrousKeyBesideUp) {
    for (const core::Key key : {core::Key::UpArrow, core::Key::RightControl}) {
        SCOPED_TRACE(std::string(core::keyName(key)));
        BikeScene scene;
        ASSERT_TRUE(scene.startRiding());
        NitrousIndicator::NitrousCount = 50;
        const int64_t next = scene.world().time.frameCount + 1;
        scene.input.keyPress(next, key, next + 10);
        scene.world().input.setSource(&scene.input);
        scene.steps(3);
        EXPECT_TRUE(NitrousIndicator::Static->isNitrousOn);
        scene.steps(10);
        EXPECT_FALSE(NitrousIndicator::Static->isNitrousOn) << "released, it ends";
    }
}

// The end panel shows the coins the run banked, the very figure the wallet
// gained, and where the run stands among the runs kept; a longer ride is the
// new best distance, and the run's row lands with both.
TEST(RideEnd, ThePanelsShowWhatTheRunBankedAndTheBestDistanceGrows) {
    enum class End { Crash, GoalReached, TimeUp };
    struct Case {
        GameModes mode;
        End end;
        const char* panel;
        const char* ending;
    };
    const Case cases[] = {
        {GameModes::bike, End::Crash, "BikeRig/BikeRun/Classic/GameEnd/EndCanvas", "crash"},
        {GameModes::missions, End::Crash, "BikeRig/BikeRun/Missions/MissionCanvas/GameOver", "crash"},
        {GameModes::missions, End::TimeUp, "BikeRig/BikeRun/Missions/MissionCanvas/GameOver", "time up"},
        {GameModes::missions, End::GoalReached, "BikeRig/BikeRun/Missions/MissionCanvas/LevelComplete",
         "mission complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        SCOPED_TRACE(c.panel);
        BikeScene scene(c.mode, sceneOf(c.mode), [](core::SettingsStore& store) {
            returningPlayer(store);
            keys::setInt(store, keys::TotalCoins, 100);
            keys::setFloat(store, keys::BestDistance, 3);
            store.addRun({.era = "car", .distance = 1});
        });
        ASSERT_TRUE(scene.loaded);
        scene.steps(1);
        if (c.mode == GameModes::missions) scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
        ASSERT_TRUE(scene.startRiding());
        scene.world().stepSeconds(2);
        scene.bike().coinsCollected = 7;
        scene.bike().zombiesHit = 2;
        GamePlayController::collectedCoinsCounts = 14;  // points, not coins
        if (c.end == End::GoalReached) {
            mission(scene).targets[0] = 1;
        } else if (c.end == End::TimeUp) {
            mission(scene).timeLeft = 0.01f;
        } else {
            const core::Vec3 at = scene.bike().transform().position();
            scene.world().Instantiate(scene.run().trafficCars[1], {at.x, 0, at.z + 30}, core::identityQuat());
        }
        const auto before = std::time(nullptr);
        ASSERT_TRUE(scene.stepUntil(5, [&] { return GamePlayController::isGameEnded; }));
        scene.steps(5);
        const int distance = GamePlayController::distanceTravelled;
        ASSERT_GT(distance, 3);
        core::GameObject* panel = scene.world().Find(c.panel);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->transform.find("CoinsValue")->gameObject().GetComponent<core::Text>()->text, "7");
        EXPECT_EQ(panel->transform.find("Standing")->gameObject().GetComponent<core::Text>()->text,
                  "1st best of 2 runs");
        EXPECT_EQ(keys::getInt(*scene.tw.store, keys::TotalCoins), 107);
        EXPECT_FLOAT_EQ(keys::getFloat(*scene.tw.store, keys::BestDistance), static_cast<float>(distance));

        const std::vector<core::RunRow> runs = scene.tw.store->runs();
        ASSERT_EQ(runs.size(), 2u);
        const core::RunRow& row = runs.back();
        EXPECT_GE(row.endedAt, before);
        EXPECT_LE(row.endedAt, std::time(nullptr));
        EXPECT_EQ(row.era, "bike");
        EXPECT_EQ(row.scene, sceneOf(c.mode));
        EXPECT_EQ(row.mode, GameMode::name(c.mode));
        EXPECT_EQ(row.ride, "BikeRed");
        EXPECT_EQ(row.distance, static_cast<float>(distance));
        EXPECT_EQ(row.kills, scene.bike().zombiesHit);
        EXPECT_GE(row.kills, 2);
        EXPECT_EQ(row.cashBanked, 7);
        EXPECT_EQ(row.ending, c.ending);
        ASSERT_TRUE(scene.run().bankedRun);
        EXPECT_EQ(scene.run().bankedRun->ending, c.ending);
    }
}

// A bike that comes to sit inside a car (slowly, so no contact begins) crashes all the same.
TEST(RideEnd, ABikeInsideACarCrashesAtAnySpeed) {
    for (const float ahead : {3.0f, 8.5f, 12.0f}) {
        SCOPED_TRACE(ahead);
        BikeScene scene;
        ASSERT_TRUE(scene.startRiding());
        playerBIKEControl& bike = scene.bike();
        const core::Vec3 at = bike.transform().position();
        core::GameObject* car = scene.world().Instantiate(scene.run().trafficCars[1], {at.x, 0, at.z + ahead}, core::identityQuat());
        ASSERT_TRUE(car);
        car->GetComponent<trafficCar>()->speed = 0;
        bike.forwardSpeed = bike.topSpeed = 1.3f;
        EXPECT_TRUE(scene.stepUntil(8, [&] { return bike.crashed; }));
    }
}

// The end of a mission pauses the sound after its ad; a fresh scene, the car
// menu and a car run included, starts with the sound on.
TEST(RideEnd, AFreshSceneStartsWithTheAudioPauseOff) {
    BikeScene scene(GameModes::missions, "GamePlay", returningPlayer);
    ASSERT_TRUE(scene.loaded);
    scene.steps(1);
    GameManager::instance->LevelComplete();
    scene.world().time.timeScale = 1;
    scene.world().stepSeconds(2.5);
    core::Audio& audio = scene.world().system<core::Audio>();
    ASSERT_TRUE(audio.pause);
    GameMode::current = GameModes::car;
    for (const char* next : {"MainMenu", "highWayGameplay"}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(scene.world().loadSceneNow(next));
        scene.steps(2);
        EXPECT_FALSE(audio.pause);
        audio.pause = true;
    }
}

// With the quit dialog over the missions' menu, the back key closes the dialog
// back to the menu: not the menu's own way back to the car menu, not a quit.
TEST(RideMenus, TheBackKeyClosesTheQuitDialogIntoTheMenu) {
    BikeScene scene(GameModes::missions, "MissionsMenu");
    ASSERT_TRUE(scene.loaded);
    scene.steps(2);
    scene.world().FindObjectOfType<MainMenuUI>()->btn_Exit();
    scene.steps(1);
    ASSERT_TRUE(shown(scene, "MissionsCanvas/ExitPanel"));
    press(scene, core::Key::Escape);
    EXPECT_EQ(scene.world().activeScene().name, "MissionsMenu");
    EXPECT_FALSE(scene.world().system<core::Device>().quitRequested());
    EXPECT_FALSE(shown(scene, "MissionsCanvas/ExitPanel"));
    EXPECT_TRUE(shown(scene, "MissionsCanvas/MenuPanel"));
}

// A spinner started in the missions' level choice does not follow the player
// into the scenes after it.
TEST(RideLooks, ASceneSwitchHidesTheLoadingSpinner) {
    BikeScene scene(GameModes::missions, "MissionsMenu");
    ASSERT_TRUE(scene.loaded);
    scene.steps(2);
    LevelSelection* levels = scene.world().FindObjectOfType<LevelSelection>();
    ASSERT_TRUE(levels);
    levels->btnSelectLevel(1);
    EXPECT_TRUE(scene.world().system<core::Ui>().activityIndicator.visible());
    scene.steps(2);
    EXPECT_NE(scene.world().activeScene().name, "MissionsMenu");
    EXPECT_FALSE(scene.world().system<core::Ui>().activityIndicator.visible());
}

// On a fresh save the briefing comes first and the tilt hint after its GO!.
TEST(RideLooks, TheBriefingAndTheTiltHintNeverShowTogether) {
    BikeScene scene(GameModes::missions, "GamePlay", [](core::SettingsStore& store) { keys::setInt(store, keys::Level, 1); });
    ASSERT_TRUE(scene.loaded);
    const std::string briefing = std::string(kMissionCanvas) + "Briefing";
    const std::string hint = "BikeRig/BikeRun/HudRoot/TiltHint";
    bool hintSeen = false;
    for (int frame = 0; frame < 120; ++frame) {
        scene.steps(1);
        EXPECT_FALSE(shown(scene, briefing) && shown(scene, hint)) << "frame " << frame;
        if (frame == 60) scene.world().FindObjectOfType<MissionUI>()->btnCloseBriefing();
        hintSeen = hintSeen || shown(scene, hint);
    }
    EXPECT_TRUE(hintSeen) << "the hint follows the briefing";
}

}  // namespace
