/*
 * Checks the wheel-collider car and the simple wheel turner. Car reads the tilt from scripted
 * input and turns forward speed into steering angle and motor torque in FixedUpdate, while the
 * tyre meshes are placed from the wheel poses as frames run. A static reference and the cached
 * rigid body are filled in during the fixture's first step. WheelMover shares nothing with it and
 * turns its object by a fixed angle per frame.
 */
#include "run_fixture.hpp"

#include "core/animation/animation_curve.hpp"
#include "core/input/input.hpp"
#include "core/physics/physics.hpp"
#include "run/car.hpp"
#include "run/wheel_mover.hpp"

namespace {

using run_test::RunFixture;

// Wheels 0 and 1 sit in front and 2 and 3 behind, an order the steering relies on. The tilt is
// scripted for frame 1 and the constructor's step consumes it, so tests begin with a sideways tilt
// of 0.5 already in force.
struct WheelCar : RunFixture {
    WheelCar() {
        w().input.setSource(&script);
        go = w().createObject("Car");
        body = go->AddComponent<core::Rigidbody>();
        body->useGravity = false;
        car = go->AddComponent<Car>();
        car->centerOfMass = w().createObject("CenterOfMass", &go->transform);
        car->centerOfMass->transform.setLocalPosition({0, -0.5f, 0.2f});
        for (int i = 0; i < 4; ++i) {
            auto* wheelObject = w().createObject("Wheel", &go->transform);
            wheelObject->transform.setLocalPosition({i % 2 ? 1.0f : -1.0f, 0, i < 2 ? 1.5f : -1.5f});
            car->wheelColliders.push_back(wheelObject->AddComponent<core::WheelCollider>());
            car->tireMeshes.push_back(w().createObject("Tire"));
        }
        car->boostervalue = 2;
        car->speedLimit = 5;
        car->start = 10;
        car->End = 30;
        // The curve rises from 0 at speed 0 to 1 at speed 10, so the share between start and End
        // is simply speed / 10.
        car->steerCurve = core::AnimationCurve::linear(0, 0, 10, 1);
        script.tilt(1, {0.5f, 0, -1});
        w().step();
    }
    core::ScriptedInput script;
    core::GameObject* go = nullptr;
    core::Rigidbody* body = nullptr;
    Car* car = nullptr;
};

TEST_F(WheelCar, SteersTheFrontWheelsByTiltAndDrivesBelowTheSpeedLimit) {
    EXPECT_EQ(Car::Static.get(), car);
    EXPECT_EQ(car->m_rigidBody.get(), body);
    EXPECT_EQ(body->centerOfMass(), core::Vec3(0, -0.5f, 0.2f));

    struct Case {
        float forwardSpeed;
        float angle;   // lerp(10, 30, curve(speed)) × tilt 0.5 × booster 2
        float torque;  // maxTorque 50 × booster 2 below the limit
    };
    // At speed 4 the curve gives 0.4 and the lerp from 10 to 30 gives 18; tilt 0.5 and booster 2
    // cancel out. Speed 6 steers by 22 but is over the limit of 5, so the torque drops to 0.
    const Case cases[] = {{0, 10, 100}, {4, 18, 100}, {6, 22, 0}};
    for (const Case& c : cases) {
        body->setVelocity({0, 0, c.forwardSpeed});
        // Called directly, so no physics step changes the velocity between setting it and using
        // it.
        car->FixedUpdate();
        EXPECT_FLOAT_EQ(car->steer, 0.5f);
        EXPECT_NEAR(car->finalAngle, c.angle, 1e-4f) << "speed " << c.forwardSpeed;
        EXPECT_NEAR(car->wheelColliders[0]->steerAngle, c.angle, 1e-4f);
        EXPECT_NEAR(car->wheelColliders[1]->steerAngle, c.angle, 1e-4f);
        EXPECT_EQ(car->wheelColliders[2]->steerAngle, 0) << "the rear wheels do not steer";
        for (const auto& wheel : car->wheelColliders) EXPECT_FLOAT_EQ(wheel->motorTorque, c.torque);
    }
}

TEST_F(WheelCar, TiresTakeTheWheelPosesEveryFrame) {
    w().step();
    for (size_t i = 0; i < 4; ++i) {
        core::Vec3 position;
        core::Quat rotation;
        // The pose is read after the frame, when the tyre has already been placed, and the two
        // must agree.
        car->wheelColliders[i]->GetWorldPose(position, rotation);
        EXPECT_NEAR(glm::length(car->tireMeshes[i]->transform.position() - position), 0, 1e-4f) << i;
    }
}

TEST_F(WheelCar, TheWorldBoundsStopItOnlyTheFirstTime) {
    auto* bounds = w().createObject("Bounds");
    bounds->setTag("WorldBounds");
    auto* wall = bounds->AddComponent<core::BoxCollider>();
    core::Collision hit;
    hit.collider = wall;
    hit.gameObject = bounds;

    auto* other = w().createObject("Other")->AddComponent<core::BoxCollider>();
    // A collision with an untagged object comes first, to show that it neither stops the car nor
    // uses up the one stop.
    core::Collision notBounds;
    notBounds.collider = other;
    car->OnCollisionEnter(notBounds);
    EXPECT_FALSE(body->isKinematic);

    car->OnCollisionEnter(hit);
    EXPECT_TRUE(body->isKinematic);
    // Cleared by hand so that a second stop would be visible.
    body->isKinematic = false;
    car->OnCollisionEnter(hit);
    EXPECT_FALSE(body->isKinematic) << "once only";
}

// Three frames of 10 degrees with direction -1 give -30, read back as 330. The flags pick the axis
// and may be switched between frames.
TEST_F(RunFixture, WheelMoverTurnsAFixedAnglePerFrame) {
    auto* go = w().createObject("Wheel");
    auto* mover = go->AddComponent<WheelMover>();
    mover->Y = true;
    mover->direction = -1;
    w().stepFrames(3);
    EXPECT_NEAR(core::eulerAngles(go->transform.localRotation()).y, 330, 1e-3f) << "10 degrees a frame, whatever its length";
    mover->Y = false;
    mover->X = true;
    const core::Quat before = go->transform.localRotation();
    w().step();
    // The step is multiplied on the right, which means a turn about the wheel's own X axis,
    // already swung by the earlier Y turn. A dot product of 1 means equal rotations.
    EXPECT_NEAR(glm::dot(go->transform.localRotation(), before * core::angleAxis(-10, core::kRight)), 1, 1e-5f);
}

}  // namespace
