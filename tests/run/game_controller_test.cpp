/*
 * Checks how the run's controller finds a vehicle, spawns cars and zombies by distance travelled
 * and rotates the side they come from, and how the intro components start the run. Spawning
 * depends on two marks, LastPosition for cars and finalposition for zombies, which are moved up to
 * the vehicle's z when their turn comes. Nothing spawns until isGameStarted is set or once
 * isgameOver is. Start needs one step before the marks and the player object are filled in. The
 * intro components finish by setting isGameStarted on the controller and swapping the tutorial for
 * the hud.
 */
#include "run_fixture.hpp"

#include "core/store/settings_store.hpp"
#include "persistence/keys.hpp"
#include "run/game_controller.hpp"

#include <functional>

namespace {

using run_test::RunFixture;

// Call makeController() or startedRun() before driveTo(), since the vehicle pointer is null until
// then and stays null when no vehicle is wanted.
struct RunControl : RunFixture {
    // A vehicle tagged "Player" at z = 0 (unless told otherwise) and a controller
    // with one template per array; Start has not run yet.
    GameController* makeController(bool withVehicle = true) {
        if (withVehicle) {
            vehicle = w().createObject("PlayerVehicle");
            vehicle->setTag("Player");
        }
        auto* go = w().createObject("GameController");
        // The component is live from this call, but Start runs with the first step, so the
        // template arrays can still be filled in below.
        auto* c = go->AddComponent<GameController>();
        c->Zombies = {prefab("SmartZombie")};
        c->car = {prefab("EnemyCar")};
        c->NormalZombie = {prefab("NormalZombie")};
        c->playerCars = {prefab("Vehicle0"), prefab("Vehicle1"), prefab("Vehicle2")};
        c->explosionPrefab = prefab("Explosion");
        return c;
    }
    // Starts the controller and the run, the vehicle still at z = 0.
    GameController* startedRun() {
        GameController* c = makeController();
        w().step();
        // Set directly, without an intro component, and after Start has taken both marks from the
        // vehicle at z = 0.
        c->isGameStarted = true;
        return c;
    }
    // Moves the vehicle and runs one frame with the wave forced to `wave`.
    void driveTo(float z, GameController& c, ZombieCreateStates wave = ZombieCreateStates::middle) {
        vehicle->transform.setPosition({0, 0, z});
        // The controller changes the wave by its own timer, so it is forced again before each
        // frame to keep the spawned kind predictable.
        c.presentstate = wave;
        w().step();
    }
    core::GameObject* vehicle = nullptr;
};

// Both marks take the vehicle's z of 3 at Start. The later jump to 200 is far beyond either spawn
// distance, so only the unstarted run can explain why nothing appears.
TEST_F(RunControl, TakesTheSceneVehicleAndStartsInTheIntro) {
    GameController* c = makeController();
    vehicle->transform.setPosition({0, 0, 3});
    EXPECT_EQ(GameController::Static.get(), c) << "set when enabled";
    w().step();
    EXPECT_EQ(c->playerobject.get(), vehicle);
    EXPECT_EQ(count("Vehicle0") + count("Vehicle1") + count("Vehicle2"), 0u) << "a scene vehicle spawns no template";
    EXPECT_FLOAT_EQ(c->LastPosition, 3);
    EXPECT_FLOAT_EQ(c->finalposition, 3);
    EXPECT_FALSE(c->isGameStarted);
    EXPECT_FALSE(c->isgameOver);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::left);

    vehicle->transform.setPosition({0, 0, 200});
    w().stepSeconds(2);
    EXPECT_EQ(count("EnemyCar") + count("SmartZombie") + count("NormalZombie"), 0u) << "the intro spawns nothing";
}

// Zombies need more than 25 units since finalposition, cars more than 35 since LastPosition. At
// 25.5 a zombie appears 20 ahead, at 45.5; at 35.5 a car appears 50 ahead, at 85.5. By then only
// 10 units have passed since the zombie's mark, so no second one comes.
TEST_F(RunControl, SpawnsOnlyPastMoreThanTheTravelSinceEachMark) {
    GameController* c = startedRun();
    driveTo(25, *c);
    EXPECT_EQ(count("NormalZombie"), 0u) << "25 is not more than 25";
    driveTo(25.5f, *c);
    ASSERT_EQ(count("NormalZombie"), 1u);
    const core::Vec3 zombie = live("NormalZombie")[0]->transform.position();
    EXPECT_FLOAT_EQ(zombie.y, -0.406f);
    EXPECT_FLOAT_EQ(zombie.z, 45.5f);
    EXPECT_GE(zombie.x, -1.5f);
    EXPECT_LE(zombie.x, 1.5f);
    EXPECT_FLOAT_EQ(c->finalposition, 25.5f);

    driveTo(35, *c);
    EXPECT_EQ(count("EnemyCar"), 0u) << "35 is not more than 35";
    driveTo(35.5f, *c);
    ASSERT_EQ(count("EnemyCar"), 1u);
    EXPECT_EQ(live("EnemyCar")[0]->transform.position(), core::Vec3(0, 0, 85.5f));
    EXPECT_FLOAT_EQ(c->LastPosition, 35.5f);
    EXPECT_EQ(count("NormalZombie"), 1u);
}

// At 40 both distances are exceeded, but a frame spawns one kind and the car is tried first,
// leaving finalposition at 0. In the next frame the car's travel is 0 while the zombie's is still
// 40, so the zombie appears without any further movement.
TEST_F(RunControl, TheCarWinsAFrameThatPassesBothMarks) {
    GameController* c = startedRun();
    driveTo(40, *c);
    EXPECT_EQ(count("EnemyCar"), 1u);
    EXPECT_EQ(count("NormalZombie"), 0u) << "no zombie in the car's frame";
    EXPECT_FLOAT_EQ(c->finalposition, 0) << "marks are reset, not advanced";
    driveTo(40, *c);
    EXPECT_EQ(count("NormalZombie"), 1u) << "the zombie follows a frame later";
    EXPECT_EQ(count("EnemyCar"), 1u);
}

// The marks do not follow the vehicle during the intro. Its 50 units therefore already exceed the
// car's 35 when the run begins.
TEST_F(RunControl, AVehicleThatCoveredGroundInTheIntroMeetsACarInTheFirstFrame) {
    GameController* c = makeController();
    w().step();
    vehicle->transform.setPosition({0, 0, 50});
    w().stepFrames(10);
    c->isGameStarted = true;
    w().step();
    EXPECT_EQ(count("EnemyCar"), 1u);
    EXPECT_EQ(count("SmartZombie") + count("NormalZombie"), 0u);
}

// The pointer to member names the counter this side uses, so a single test body can read and
// change either one.
struct Side {
    ZombieCreateStates wave;
    int GameController::*counter;
    core::Vec3 offset;
};
struct SideZombies : RunControl, ::testing::WithParamInterface<Side> {};

// The full side still moves finalposition to 26. At 52 the car takes the first frame, having
// travelled more than 35, and the second frame finds 52 - 26 = 26 units for the zombie. It spawns
// at the side's offset plus the vehicle's z, which is 92 on the left and 82 on the right.
TEST_P(SideZombies, StopAtFourPerSideButTheMarkStillMoves) {
    const Side& side = GetParam();
    GameController* c = startedRun();
    // A reference into the controller, so the later expectations see the changes it makes itself.
    int& counter = std::invoke(side.counter, *c);
    counter = 4;
    driveTo(26, *c, side.wave);
    EXPECT_EQ(count("SmartZombie"), 0u) << "a full side spawns nothing";
    EXPECT_FLOAT_EQ(c->finalposition, 26) << "but the next zombie still comes 25 units later";
    EXPECT_EQ(counter, 4);

    counter = 3;  // one of them went away
    driveTo(52, *c, side.wave);
    EXPECT_EQ(count("EnemyCar"), 1u) << "the car's frame first";
    driveTo(52, *c, side.wave);
    ASSERT_EQ(count("SmartZombie"), 1u);
    EXPECT_EQ(live("SmartZombie")[0]->transform.position(), side.offset + core::Vec3(0, 0, 52));
    EXPECT_EQ(counter, 4);
    // The other side's counter was never raised, so a sum of 4 shows the spawn was not counted
    // there too.
    EXPECT_EQ(c->numberofzombiesleft + c->numberofzombiesright, 4) << "only that side counts";
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, SideZombies,
                         ::testing::Values(Side{ZombieCreateStates::left, &GameController::numberofzombiesleft,
                                                {-1.333f, -0.406f, 40}},
                                           Side{ZombieCreateStates::right, &GameController::numberofzombiesright,
                                                {2.924f, -0.406f, 30}}));

// The car is checked at 14.8 seconds and again at 15.2, on either side of its 15-second lifetime.
// The explosion is created just after the car and outlives it.
TEST_F(RunControl, SpawnsLiveFifteenSecondsAndTheExplosionStays) {
    GameController* c = startedRun();
    driveTo(36, *c);
    c->CreateExplosion({1, 2, 3}, core::euler(0, 90, 0));
    ASSERT_EQ(count("Explosion"), 1u);
    EXPECT_EQ(live("Explosion")[0]->transform.position(), core::Vec3(1, 2, 3));
    // Stops further spawning, which would otherwise add zombies while the time runs; the removal
    // of the existing car goes on regardless.
    c->isgameOver = true;
    w().stepSeconds(14.8);
    EXPECT_EQ(count("EnemyCar"), 1u);
    w().stepSeconds(0.4);
    EXPECT_EQ(count("EnemyCar"), 0u);
    EXPECT_EQ(count("Explosion"), 1u) << "the explosion gets no lifetime";
}

// The wave moves once a second in the order left, right, middle, left. It depends neither on the
// run having started nor on its being over, only on scaled time.
TEST_F(RunControl, TheWaveRotatesThroughGameOverAndStopsWhilePaused) {
    GameController* c = makeController();
    w().step();
    EXPECT_EQ(c->presentstate, ZombieCreateStates::left);
    // The extra hundredth puts this check and the later ones just after a change instead of right
    // on it.
    w().stepSeconds(1.01);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::right);

    c->isGameStarted = true;
    c->isgameOver = true;
    w().stepSeconds(1);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::middle) << "the run being over does not stop the wave";
    vehicle->transform.setPosition({0, 0, 500});
    w().stepSeconds(1);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::left);
    EXPECT_EQ(count("EnemyCar") + count("SmartZombie") + count("NormalZombie"), 0u) << "nothing spawns after the end";

    w().time.timeScale = 0;
    w().stepSeconds(3);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::left) << "paused: scaled time stands still";
    w().time.timeScale = 1;
    // One second after the pause the wave has moved by one place only, so the three paused seconds
    // are not made up for.
    w().stepSeconds(1);
    EXPECT_EQ(c->presentstate, ZombieCreateStates::right);
}

TEST_F(RunControl, EmptyTemplateArraysSpawnNothingAndSayItOnce) {
    GameController* c = startedRun();
    c->car.clear();
    // Each drive is 36 units past the last mark, just over the car's 35, so the empty array is met
    // three times but reported once.
    for (float z : {36.0f, 72.0f, 108.0f}) driveTo(z, *c);
    EXPECT_EQ(tw.capture->count("car is empty"), 1u);
    EXPECT_FLOAT_EQ(c->LastPosition, 108) << "the mark still moves";
}

// With no tagged object and no templates for the fallback either, the player object stays empty.
// The started run must then step on without reading a position.
TEST_F(RunControl, NoVehicleAnywhereIsReportedAndSpawnsNothing) {
    GameController* c = makeController(false);
    c->playerCars.clear();
    w().step();
    c->isGameStarted = true;
    w().stepFrames(3);
    EXPECT_FALSE(c->playerobject);
    EXPECT_TRUE(tw.capture->contains("no object tagged \"Player\""));
    EXPECT_EQ(count("EnemyCar") + count("SmartZombie") + count("NormalZombie"), 0u);
}

// The garage's stored choice picks the fallback vehicle; what it could not have stored takes the first.
struct VehicleChoice : RunControl, ::testing::WithParamInterface<std::tuple<int, size_t, std::string>> {};

TEST_P(VehicleChoice, TheFallbackSpawnsTheStoredVehicle) {
    const auto& [stored, templates, expected] = GetParam();
    // Stored before the controller's first step, because Start is where the choice is used.
    keys::setInt(*tw.store, keys::VehicleIndex, stored);
    GameController* c = makeController(false);
    // Shrinking drops templates from the end, so a size of 2 leaves Vehicle0 and Vehicle1, and a
    // stored index of 2 then points past them.
    c->playerCars.resize(templates);
    w().step();
    ASSERT_TRUE(c->playerobject);
    EXPECT_EQ(c->playerobject->name, expected);
    EXPECT_EQ(count("Vehicle0") + count("Vehicle1") + count("Vehicle2"), 1u);
}

// The rows give stored index, number of templates and expected name. An index equal to the size,
// or a negative one, falls back to the first vehicle.
INSTANTIATE_TEST_SUITE_P(StoredIndex, VehicleChoice,
                         ::testing::Values(std::make_tuple(0, 3, "Vehicle0"), std::make_tuple(1, 3, "Vehicle1"),
                                           std::make_tuple(2, 3, "Vehicle2"), std::make_tuple(3, 3, "Vehicle0"),
                                           std::make_tuple(-1, 3, "Vehicle0"), std::make_tuple(2, 2, "Vehicle0")));

// ---- The intro components.

struct Intro : RunFixture {
    // The starting picture is hud hidden and tutorial shown, which is what a finished intro has to
    // reverse. The controller needs no vehicle here, as the tests look only at its started flag.
    Intro() {
        controller = w().createObject("GameController")->AddComponent<GameController>();
        hud = w().createObject("Hud");
        hud->SetActive(false);
        tutorial = w().createObject("Tutorial");
    }
    template <class T>
    T* opener() {
        // The component is added to an active object, so its references have to be set before the
        // next step.
        auto* c = w().createObject("Opener")->AddComponent<T>();
        c->hud = hud;
        c->tutorial_info = tutorial;
        return c;
    }
    GameController* controller = nullptr;
    core::GameObject* hud = nullptr;
    core::GameObject* tutorial = nullptr;
};

// The run is counted in the first frame and not again when it starts, hence the same 1 at the end.
// The checks at about 2.3 and 2.6 seconds lie on either side of the 2.5-second wait.
TEST_F(Intro, GamePlayStarterCountsTheRunAtOnceAndStartsItAfterTwoAndAHalfSeconds) {
    opener<GamePlayStarter>();
    w().step();
    EXPECT_EQ(keys::getInt(*tw.store, keys::Infocount), 1) << "stored before the run starts";
    w().stepSeconds(2.3);
    EXPECT_FALSE(controller->isGameStarted);
    EXPECT_FALSE(hud->activeSelf());
    w().stepSeconds(0.3);
    EXPECT_TRUE(controller->isGameStarted);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_EQ(keys::getInt(*tw.store, keys::Infocount), 1);
}

struct TutorialSkip : Intro, ::testing::WithParamInterface<std::pair<int, bool>> {};

// The decision is made within the first frame. A skipped tutorial starts the run, shows the hud
// and hides the tutorial together; otherwise the three stay as they were.
TEST_P(TutorialSkip, SkipsOnlyAfterMoreThanFiveRuns) {
    const auto [runs, skipped] = GetParam();
    keys::setInt(*tw.store, keys::Infocount, runs);
    opener<TutorialController>();
    w().step();
    EXPECT_EQ(controller->isGameStarted, skipped);
    EXPECT_EQ(hud->activeSelf(), skipped);
    EXPECT_EQ(tutorial->activeSelf(), !skipped);
}

// Five and six sit on either side of the limit: 5 is not more than 5, so the tutorial is still
// shown.
INSTANTIATE_TEST_SUITE_P(Infocount, TutorialSkip,
                         ::testing::Values(std::make_pair(0, false), std::make_pair(5, false), std::make_pair(6, true)));

// The hud and tutorial objects merely stand in for two hints here, with their active states turned
// round from the fixture's. The swap happens between 2.4 and 2.6 seconds.
TEST_F(Intro, TheHintSequencerSwapsHintsAfterTwoAndAHalfSeconds) {
    auto* s = w().createObject("Hints")->AddComponent<TutorialButtonSequencer>();
    s->PresentButton = hud;
    s->NextShownButton = tutorial;
    hud->SetActive(true);
    tutorial->SetActive(false);
    w().step();
    w().stepSeconds(2.4);
    EXPECT_TRUE(hud->activeSelf());
    w().stepSeconds(0.2);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(tutorial->activeSelf());
    // No call may be left pending, or the swap would run again later.
    EXPECT_FALSE(s->isInvoking("Buttonenabled"));
}

}  // namespace
