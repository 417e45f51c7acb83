/*
 * Checks the input events an autoplay driver produces for staged road scenes. DriveScene sets up a
 * vehicle in a started run, and its poll() asks the driver for one frame of events and moves the
 * clock on. The steering and gun tests read those events directly, without stepping the world. The
 * last test makes the driver the world's input source instead, so its keys travel through the HUD
 * to the vehicle's guns.
 */
#include "zombies/zombie_scene.hpp"

#include "app/autoplay.hpp"
#include "run/input_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using zombie_test::ZombieScene;
using core::InputEvent;
using core::Key;

struct DriveScene : ZombieScene {
    DriveScene() {
        vehicle->limits = {-1.5f, 1.5f};
        vehicle->steerAngle = 2;
        vehicle->turnSpeed = 1;
        vehicleObject->AddComponent<core::BoxCollider>()->size = {1, 1, 2};
        // The driver holds its fire until the run has started, so the gun tests need this set.
        controller->isGameStarted = true;
    }
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        driver.poll(frame++, events);
        // The world is not stepped here, so the clock is moved by hand, at 60 polls to the second.
        world.time.unscaledTime += 1.0 / 60;
        return events;
    }
    // Uses up one frame per call. The result is the sideways part of the first tilt event, or 0
    // when the poll gave none.
    float tilt() {
        for (const InputEvent& e : poll())
            if (e.type == InputEvent::Type::Tilt) return e.acceleration.x;
        return 0;
    }
    core::GameObject* enemyCar(const core::Vec3& at) {
        core::GameObject* car = world.createObject("EnemyCar");
        car->setTag("EnemyCars");
        car->transform.setPosition(at);
        car->AddComponent<core::BoxCollider>()->size = {1.2f, 1, 2.5f};
        return car;
    }
    AutoplayDriver driver{world, 7};
    int64_t frame = 0;
};

bool pressed(const std::vector<InputEvent>& events, Key key) {
    return std::any_of(events.begin(), events.end(),
                       [key](const InputEvent& e) { return e.type == InputEvent::Type::KeyDown && e.key == key; });
}

TEST(AutoplaySteering, SteersOutOfTheLaneOfAnEnemyCarAhead) {
    DriveScene s;
    EXPECT_FLOAT_EQ(s.tilt(), 0);  // an empty road: stay
    s.enemyCar({0, 0, 30});
    // The car is straight ahead at x 0, so either side is a good way out and only the absence of
    // steering is wrong.
    EXPECT_NE(s.tilt(), 0);
    // Already beside it: no need to move back into its lane.
    s.vehicleObject->transform.setPosition({1.5f, 0, 0});
    // Positive tilt leads towards positive x, where the vehicle now stands at its limit; a
    // negative one would take it back towards the car at x 0.
    EXPECT_GE(s.tilt(), 0);
    // A car far ahead or behind is no threat.
    DriveScene t;
    // A car 30 ahead made the driver steer; 80 ahead is out of its concern, and so is 10 behind.
    t.enemyCar({0, 0, 80});
    t.enemyCar({0, 0, -10});
    EXPECT_FLOAT_EQ(t.tilt(), 0);
}

TEST(AutoplaySteering, AimsAtAWalkingRoadZombieUnlessACarIsThere) {
    DriveScene s;
    NormalZombieController* z = s.normalZombie(ZombieCreateStates::middle, {1, 0, 15});
    EXPECT_GT(s.tilt(), 0);
    // The car stands in the zombie's lane at x 1, and keeping clear of it outweighs the target:
    // the tilt may no longer be positive.
    s.enemyCar({1, 0, 20});
    EXPECT_LE(s.tilt(), 0);
    z->PresentState = NormalZombieController::ZombieStates::dead;
}

TEST(AutoplayGuns, FiresTheGunsOfTheSideAZombieThreatensAndReleasesThem) {
    DriveScene s;
    SmartZombieController* left = s.smartZombie(ZombieCreateStates::left, {-1, 0, 0});
    left->PresentState = SmartZombieController::ZombieStates::Attack;
    auto first = s.poll();
    EXPECT_TRUE(pressed(first, Key::Digit1));
    EXPECT_FALSE(pressed(first, Key::Digit3));
    // A shot is a key press of one frame: down in one poll, up in the next.
    auto next = s.poll();
    EXPECT_TRUE(std::any_of(next.begin(), next.end(),
                            [](const InputEvent& e) { return e.type == InputEvent::Type::KeyUp && e.key == Key::Digit1; }));
    bool backGun = false;
    // One fire interval rounded up to whole frames, plus one to spare: an interval of 0.25 s would
    // give 15 + 1 = 16 polls.
    const int framesPerShot = static_cast<int>(std::ceil(s.driver.fireInterval * 60)) + 1;
    // The short circuit stops polling as soon as Digit2 is seen, so the next poll comes directly
    // after that shot.
    for (int i = 0; i < framesPerShot; ++i) backGun = backGun || pressed(s.poll(), Key::Digit2);
    EXPECT_TRUE(backGun);  // the two left guns take turns

    // A walking zombie is no threat, which leaves the right side as the only one to fire at.
    left->PresentState = SmartZombieController::ZombieStates::walk;
    SmartZombieController* right = s.smartZombie(ZombieCreateStates::right, {1, 0, 3});
    right->PresentState = SmartZombieController::ZombieStates::jumpToCar;
    // The right side has to fire in this very poll although a left gun has just fired, so one side
    // does not wait for the other's interval.
    auto shots = s.poll();
    EXPECT_TRUE(pressed(shots, Key::Digit3) || pressed(shots, Key::Digit4));
    EXPECT_FALSE(pressed(shots, Key::Digit1) || pressed(shots, Key::Digit2));
}

TEST(AutoplayGuns, HoldsFireBeforeTheRunStartsAndAfterItEnds) {
    DriveScene s;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {-1, 0, 0});
    z->PresentState = SmartZombieController::ZombieStates::Attack;
    s.controller->isGameStarted = false;
    // Digit1 is the key a fresh driver presses first for a threat on the left, as the test above
    // shows, so its absence means fire is held.
    EXPECT_FALSE(pressed(s.poll(), Key::Digit1));
    s.controller->isGameStarted = true;
    s.controller->isgameOver = true;
    EXPECT_FALSE(pressed(s.poll(), Key::Digit1));
}

TEST(AutoplayNitrous, BoostsNowAndThenTheSameWayForTheSameSeed) {
    auto boostFrames = [](uint64_t seed) {
        DriveScene s;
        // A driver of its own, because the one in DriveScene has a fixed seed.
        AutoplayDriver driver(s.world, seed);
        std::vector<int64_t> frames;
        // 3600 frames, one minute at 60 frames a second.
        for (int64_t f = 0; f < 60 * 60; ++f) {
            std::vector<InputEvent> events;
            driver.poll(f, events);
            if (pressed(events, Key::Space)) frames.push_back(f);
            s.world.step();
        }
        return frames;
    };
    const auto a = boostFrames(3);
    EXPECT_GE(a.size(), 2u);
    // Boosts come at least 12 seconds apart: 12 * 60 = 720 frames, with one frame allowed for
    // rounding, so 719.
    for (size_t i = 1; i < a.size(); ++i) EXPECT_GE(a[i] - a[i - 1], 12 * 60 - 1);
    EXPECT_EQ(a, boostFrames(3));
    EXPECT_NE(a, boostFrames(4));
}

TEST(AutoplayButtons, SteersByArrowKeysInTheButtonLayout) {
    DriveScene s;
    core::GameObject* o = s.world.createObject("Input");
    auto* input = o->AddComponent<InputController>();
    s.world.step();
    input->isButtonMode = true;
    s.normalZombie(ZombieCreateStates::middle, {1, 0, 15});
    EXPECT_TRUE(pressed(s.poll(), Key::RightArrow));
    EXPECT_FALSE(pressed(s.poll(), Key::RightArrow));  // held, not pressed again
}

TEST(AutoplayThroughTheHud, ItsKeysFireTheVehiclesGuns) {
    DriveScene s;
    core::GameObject* panel = s.world.createObject("HudMenu");
    s.hud->HudMenu = panel;
    s.hud->setEnabled(true);
    panel->SetActive(true);  // the intro is over
    // The blood effect serves as the bullet, so a shot can be recognised by the name of the object
    // it leaves in the world.
    s.vehicle->Bullet1 = zombie_test::prefabNamed(s.world, "fx/blood");
    s.vehicle->BulletPosition1 = s.world.createObject("Muzzle1", &s.vehicleObject->transform);
    s.vehicle->BulletPosition2 = s.world.createObject("Muzzle2", &s.vehicleObject->transform);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {-1, 0, 0});
    z->PresentState = SmartZombieController::ZombieStates::jumpToCar;
    // From here the world polls the driver during its own step, in place of the poll() helper.
    s.world.input.setSource(&s.driver);
    s.world.step();
    EXPECT_NE(s.world.Find("Blood"), nullptr);
}

}  // namespace
