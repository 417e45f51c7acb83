/*
 * Checks turning components and the road mover, partly by calling them directly and partly through
 * whole frames with physics. The wheel spinners and Rotacion scale their turn by frame time,
 * whereas ObjectRotator adds a fixed angle per frame and so ignores the time scale. Waygenerator
 * reacts to a trigger entry by a collider whose object's tag contains "Player", and pushes its
 * road piece ahead by twice Distance. As the gate is a child of that road, a push also carries the
 * gate to where the car will meet it again.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "presentation/scenery_tools.hpp"
#include "presentation/spinners.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

struct SpinnerTest : ::testing::Test {
    testing_support::TestWorld world;

    // Folds the angle into the range -180 to 180, so a turn of -30, which may be read back as 330,
    // compares as -30.
    static float yaw(core::GameObject* go) {
        const float y = go->transform.localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

// A third of a second turns the wheels by 90 / 3 = 30 degrees in opposite directions, and the sign
// by 30 / 3 = 10. The plain one keeps the default speed of 1 and turns a third of a degree.
TEST_F(SpinnerTest, SpinnersTurnAboutTheirOwnYByTheirRatePerSecond) {
    auto* left = world->createObject("LeftWheel");
    left->AddComponent<left_wheel_spin_animation>();
    auto* right = world->createObject("RightWheel");
    right->AddComponent<right_wheel_spin_animation>();
    auto* sign = world->createObject("Sign");
    sign->AddComponent<Rotacion>()->speed = 30;
    auto* plain = world->createObject("Plain");
    plain->AddComponent<Rotacion>();
    auto* tilted = world->createObject("Tilted");
    tilted->transform.setLocalRotation(core::euler(0, 0, 90));
    tilted->AddComponent<left_wheel_spin_animation>();

    world->stepSeconds(1.0 / 3);  // 20 frames
    EXPECT_NEAR(yaw(left), 30, 1e-2f);
    EXPECT_NEAR(yaw(right), -30, 1e-2f);
    EXPECT_NEAR(yaw(sign), 10, 1e-2f);
    EXPECT_NEAR(yaw(plain), 1.0f / 3, 1e-2f);
    // Its own Y lies along the world's -X here, so that is the axis it turns about.
    const core::Vec3 axis = tilted->transform.up();
    EXPECT_NEAR(axis.x, -1, 1e-4f);
    // Forward has swung 30 degrees away from world forward, so the dot product is cos 30, about
    // 0.866. This checks the amount of the turn but not its direction.
    EXPECT_NEAR(std::abs(glm::dot(tilted->transform.forward(), core::kForward)), std::cos(glm::radians(30.0f)), 1e-3f);
}

// ObjectRotator turns its target by 2 degrees on enabling and 2 more on each of ten frames, 22 in
// total, though scaled time stands still. The wheel's turn is rate times scaled time, which is
// zero.
TEST_F(SpinnerTest, AtTimeScaleZeroSpinnersStopButObjectRotatorKeepsTurning) {
    auto* wheel = world->createObject("Wheel");
    wheel->AddComponent<left_wheel_spin_animation>();
    auto* target = world->createObject("Fan");
    auto* holder = world->createObject("Holder");
    // Held inactive until the target and rotation are set, because enabling already applies the
    // first turn.
    holder->SetActive(false);
    auto* rotator = holder->AddComponent<ObjectRotator>();
    rotator->_rotation = {0, 2, 0};
    rotator->objtransform = target;
    world->time.timeScale = 0;
    holder->SetActive(true);
    EXPECT_NEAR(yaw(target), 2, 1e-3f);  // once when enabled
    world->stepFrames(10);
    EXPECT_NEAR(yaw(wheel), 0, 1e-5f);
    EXPECT_NEAR(yaw(target), 22, 1e-2f);
}

TEST_F(SpinnerTest, RockTakesOneOfThirtySixHeadingsAndRemovesItself) {
    std::set<int> headings;
    for (int i = 0; i < 12; ++i) {
        auto* rock = world->createObject("Rock");
        // A start of 5 degrees shows that the random turn is added to the existing heading rather
        // than replacing it.
        rock->transform.setLocalRotation(core::euler(0, 5, 0));
        rock->AddComponent<rockRotate>();
        world->step();
        EXPECT_EQ(rock->GetComponent<rockRotate>(), nullptr);
        // With a final angle of 25 the turn is 20 and the step 2. A turn that reads clearly
        // negative has wrapped past 360 and gets it added back, and the modulo below folds a full
        // turn of 36 steps into 0.
        const float turned = rock->transform.localEulerAngles().y - 5;
        const float wrapped = turned < -0.01f ? turned + 360 : turned;
        const float step = wrapped / 10;
        EXPECT_NEAR(step, std::round(step), 1e-3f);
        headings.insert(static_cast<int>(std::round(step)) % 36);
    }
    // Twelve random picks from 36 headings practically always give more than three different ones,
    // while a fixed heading would give one.
    EXPECT_GT(headings.size(), 3u);
}

// Calls the trigger handler directly, without physics. The road moves along its own forward by 2 ×
// 50 = 100, which is world +x here because of the 90 degree turn; the zombie's entry leaves it at
// the origin.
TEST_F(SpinnerTest, WaygeneratorMovesTheWayAheadOnlyForPlayers) {
    auto* gate = world->createObject("Gate");
    auto* generator = gate->AddComponent<Waygenerator>();
    auto* way = world->createObject("Road");
    way->transform.setRotation(core::euler(0, 90, 0));  // its own forward is world +x
    generator->Way = way;
    generator->Distance = 50;
    auto* car = world->createObject("Car");
    car->setTag("PlayerCar");
    auto* carCollider = car->AddComponent<core::BoxCollider>();
    auto* zombie = world->createObject("Zombie");
    zombie->setTag("Zombie");
    auto* zombieCollider = zombie->AddComponent<core::BoxCollider>();

    generator->OnTriggerEnter(*zombieCollider);
    EXPECT_EQ(way->transform.position(), core::Vec3(0));
    generator->OnTriggerEnter(*carCollider);
    EXPECT_NEAR(way->transform.position().x, 100, 1e-3f);
    EXPECT_NEAR(way->transform.position().z, 0, 1e-3f);
}

// The road piece carries the gate as a body-less trigger, as the road templates
// do; a car driving through it must reach the gate through the physics step,
// each gate once, however long the car takes to cross it.
TEST(WaygeneratorPhysics, ACarDrivingThroughLeapfrogsTheRoadOncePerGate) {
    struct Case {
        const char* tag;
        bool kinematic;
        float expectedZ;
    };
    // The gate starts at z = 20. The first crossing moves the road to 100 and the gate to 120, and
    // the car, ending near 120, enters it again and moves the road to 200. The last row shows that
    // the tag match is case-sensitive.
    const Case cases[] = {
        {"Player", false, 200},     // through the gate, then through it again at its new place
        {"PlayerCar", false, 200},  // the tag only has to contain "Player"
        {"Player", true, 200},      // a body moved by code
        {"Zombie", false, 0},
        {"player", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.kinematic ? " kinematic" : ""));
        testing_support::TestWorld world;
        auto* road = world->createObject("Road");
        // Parented to the road, so the gate travels with it and can be entered a second time.
        auto* gate = world->createObject("Gate", &road->transform);
        gate->transform.setLocalPosition({0, 0, 20});
        auto* trigger = gate->AddComponent<core::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {10, 4, 1};
        auto* generator = gate->AddComponent<Waygenerator>();
        generator->Way = road;
        generator->Distance = 50;

        auto* car = world->createObject("Car");
        car->setTag(c.tag);
        car->AddComponent<core::BoxCollider>()->size = {2, 1, 4};
        auto* body = car->AddComponent<core::Rigidbody>();
        body->useGravity = false;
        body->isKinematic = c.kinematic;
        world->step();
        body->setVelocity({0, 0, 20});
        for (int frame = 0; frame < 6 * 60; ++frame) {  // 120 units
            // The same 20 units per second as the velocity gives the other bodies. The kinematic
            // car also ends near 120 and not 240, so the velocity set above does not move it as
            // well.
            if (c.kinematic) car->transform.translate({0, 0, 20.0f / 60});
            world->step();
        }
        EXPECT_NEAR(car->transform.position().z, 120, 1);
        EXPECT_NEAR(road->transform.position().z, c.expectedZ, 1e-3f);
    }
}

// The rotator has several frames in which it could complain but must log once. Its holder keeps
// the identity rotation, so a missing target is not replaced by the object itself.
TEST_F(SpinnerTest, AMissingTargetIsReportedAndSkipped) {
    auto* holder = world->createObject("Fan");
    holder->AddComponent<ObjectRotator>()->_rotation = {0, 2, 0};
    auto* gate = world->createObject("Gate");
    gate->AddComponent<Waygenerator>()->Distance = 50;
    auto* car = world->createObject("Car");
    car->setTag("Player");
    gate->GetComponent<Waygenerator>()->OnTriggerEnter(*car->AddComponent<core::BoxCollider>());
    world->stepFrames(3);
    EXPECT_EQ(world.capture->count("ObjectRotator on 'Fan': no object to turn"), 1u);
    EXPECT_EQ(world.capture->count("Waygenerator on 'Gate': no road piece to move"), 1u);
    EXPECT_EQ(holder->transform.localRotation(), core::Quat(1, 0, 0, 0));
}

TEST_F(SpinnerTest, PonitClearsItsFlagOnItsFirstFrame) {
    auto* place = world->createObject("Place");
    auto* point = place->AddComponent<Ponit>();
    // Set after the component was added, so a false value afterwards can come only from the frame
    // that runs next.
    point->Assigned = true;
    world->step();
    EXPECT_FALSE(point->Assigned);
}

}  // namespace
