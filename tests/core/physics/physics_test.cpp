#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/reflection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using core::Vec3;

// Remembers every contact callback its object receives.
class ContactProbe : public core::Behaviour {
public:
    std::vector<std::string> triggers;  // the other collider's object names
    std::vector<core::Collision> collisions;
    // Lets a test remove the receiver from inside its own callback, while other contacts of the
    // same step may still be waiting.
    enum class Then { Nothing, DestroySelf, DeactivateSelf } onTrigger = Then::Nothing;

    void OnTriggerEnter(core::Collider& other) override {
        // Recorded before the object acts on itself, so the contact that caused its removal still
        // counts.
        triggers.push_back(other.gameObject().name);
        if (onTrigger == Then::DestroySelf) world().Destroy(&gameObject());
        if (onTrigger == Then::DeactivateSelf) gameObject().SetActive(false);
    }
    // Keeps a copy, because the argument is a reference and the tests look at it after stepping
    // has ended.
    void OnCollisionEnter(const core::Collision& c) override { collisions.push_back(c); }

    static void describe(core::Describe<ContactProbe>&) {}
};

// Drives a body the way the player's vehicle does: a velocity every physics
// step, then its position clamped by code.
class LaneDriver : public core::Behaviour {
public:
    Vec3 velocity{0};
    float maxX = 1;
    float height = 0;

    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<core::Rigidbody>();
        rb->setVelocity(velocity);
        const Vec3 p = rb->position();
        // Limits x from above only and leaves z to the simulation. Height is written again on
        // every call, so a fall cannot build up from one step to the next.
        rb->setPosition({std::min(p.x, maxX), height, p.z});
    }

    static void describe(core::Describe<LaneDriver>&) {}
};

// None means a collider with no Rigidbody, which acts as static even if code moves its transform.
enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    core::GameObject* box(const char* name, Vec3 position, Vec3 size = Vec3(1), bool trigger = false,
                          Body body = Body::None) {
        auto* go = world->createObject(name);
        go->transform.setPosition(position);
        auto* collider = go->AddComponent<core::BoxCollider>();
        collider->size = size;
        collider->isTrigger = trigger;
        // Assigns the result of the comparison: true for Kinematic, false for Dynamic. With None
        // no Rigidbody is added, and body() must not be used on that object.
        if (body != Body::None) go->AddComponent<core::Rigidbody>()->isKinematic = body == Body::Kinematic;
        go->AddComponent<ContactProbe>();
        return go;
    }
    // Dereferences without a check, so the object needs a ContactProbe, which box adds and
    // hand-built objects must add themselves.
    static ContactProbe& probe(core::GameObject* go) { return *go->GetComponent<ContactProbe>(); }
    static core::Rigidbody& body(core::GameObject* go) { return *go->GetComponent<core::Rigidbody>(); }
    core::Physics& physics() { return world->system<core::Physics>(); }

    // Moves an object by code in even steps, one frame each, then holds it there.
    void slide(core::GameObject* go, Vec3 from, Vec3 to, int frames = 30, int holdFrames = 30) {
        // Counting from 1 makes the first frame leave the start and the last land exactly on the
        // target. Going from -3 to 0.2 in 30 frames moves about 0.11 a frame, small beside a box
        // of size 1, so the mover cannot jump across its target.
        for (int i = 1; i <= frames; ++i) {
            go->transform.setPosition(from + (to - from) * (float(i) / float(frames)));
            world->step();
        }
        // The overlap lasts through these frames, so a callback wrongly repeated while touching
        // would show up as a second entry.
        world->stepFrames(holdFrames);
    }

    testing_support::TestWorld world;
};

// ---- Which pairs raise which callback ---------------------------------------

enum class Expect { Nothing, Trigger, Collision };

struct PairCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* label;
    bool moverTrigger;
    Body moverBody;
    bool targetTrigger;
    Body targetBody;
    Expect expect;
};

class PairRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, EnterFiresOnceOnBothSidesWhenTheRuleAllows) {
    const PairCase& c = GetParam();
    auto* target = box("Target", {0, 0, 0}, Vec3(1), c.targetTrigger, c.targetBody);
    // Starts two units clear of the target, face to face, and ends at x = 0.2, where the two unit
    // boxes overlap by 0.8.
    auto* mover = box("Mover", {-3, 0, 0}, Vec3(1), c.moverTrigger, c.moverBody);
    slide(mover, {-3, 0, 0}, {0.2f, 0, 0});

    // Both counts are checked in every case, so a callback of the wrong kind fails the test just
    // as a missing one does.
    const size_t triggers = c.expect == Expect::Trigger ? 1 : 0;
    const size_t collisions = c.expect == Expect::Collision ? 1 : 0;
    for (auto* side : {mover, target}) {
        SCOPED_TRACE(side->name);
        EXPECT_EQ(probe(side).triggers.size(), triggers) << "once, though they overlap for many steps";
        EXPECT_EQ(probe(side).collisions.size(), collisions);
    }
    if (triggers) {
        EXPECT_EQ(probe(mover).triggers[0], "Target");
        EXPECT_EQ(probe(target).triggers[0], "Mover");
    }
}

// The rows amount to one rule. Without a Rigidbody on at least one side nothing fires; with one, a
// trigger on either side gives a trigger callback, and two solids give a collision. It makes no
// difference which side carries the body or the trigger.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairRules,
    ::testing::Values(
        PairCase{"KinematicIntoStaticTrigger", false, Body::Kinematic, true, Body::None, Expect::Trigger},
        PairCase{"KinematicTriggerIntoStaticSolid", true, Body::Kinematic, false, Body::None, Expect::Trigger},
        PairCase{"KinematicIntoStaticSolid", false, Body::Kinematic, false, Body::None, Expect::Collision},
        PairCase{"KinematicIntoKinematicTrigger", false, Body::Kinematic, true, Body::Kinematic, Expect::Trigger},
        PairCase{"TriggerIntoTriggerWithABody", true, Body::None, true, Body::Kinematic, Expect::Trigger},
        PairCase{"StaticTriggerMovedOntoABody", true, Body::None, false, Body::Kinematic, Expect::Trigger},
        PairCase{"NoBodyOnEitherSide", false, Body::None, true, Body::None, Expect::Nothing},
        PairCase{"TwoStaticSolids", false, Body::None, false, Body::None, Expect::Nothing}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Collisions of dynamic bodies -------------------------------------------

TEST_F(PhysicsTest, FallingBodyLandsWithContactPointsAndNormalsTowardsEachReceiver) {
    // Centre at -0.5 and height 1 put the top surface at y = 0, so the ball of radius 0.5 should
    // come to rest with its centre at 0.5.
    auto* ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* ball = world->createObject("Ball");
    ball->transform.setPosition({0, 3, 0});
    ball->AddComponent<core::SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<core::Rigidbody>();
    auto& ballProbe = *ball->AddComponent<ContactProbe>();

    world->stepSeconds(3);

    EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.02f) << "resting on the ground";
    ASSERT_EQ(ballProbe.collisions.size(), 1u);
    const core::Collision& hit = ballProbe.collisions[0];
    EXPECT_EQ(hit.gameObject, ground);
    EXPECT_EQ(hit.collider, ground->GetComponent<core::BoxCollider>());
    // The ground has a collider but no body, so the ball's record has no rigidbody to name. The
    // ground's own record, checked further down, names the ball's.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.1f) << "within one step's fall of the surface";
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3f);
    // Falling 2.5 units at 9.81 gives about 7 units per second at impact, so -5 separates that
    // from the speed of a ball already stopped.
    EXPECT_LT(hit.relativeVelocity.y, -5) << "the ball's speed as it hit, not after";

    ASSERT_EQ(probe(ground).collisions.size(), 1u);
    const core::Collision& seen = probe(ground).collisions[0];
    EXPECT_EQ(seen.gameObject, ball);
    EXPECT_EQ(seen.rigidbody, rb);
    ASSERT_FALSE(seen.contacts.empty());
    // The same contact seen from below: the normal points towards whoever receives the callback,
    // so it is +1 for the ball and -1 for the ground.
    EXPECT_NEAR(seen.contacts[0].normal.y, -1, 1e-3f);
}

class GoneDuringDelivery : public PhysicsTest, public ::testing::WithParamInterface<ContactProbe::Then> {};

TEST_P(GoneDuringDelivery, LaterContactsOfThatObjectAreDropped) {
    auto* first = box("First", {0, 0, 0}, Vec3(1), true);
    // Shares its place and size with the first volume, so neither can be entered a step before the
    // other.
    auto* second = box("Second", {0, 0, 0}, Vec3(1), true);
    auto* zombie = box("Zombie", {-3, 0, 0}, Vec3(1), false, Body::Kinematic);
    probe(zombie).onTrigger = GetParam();

    // Jumps in one move instead of sliding, which puts both entries into the same step.
    zombie->transform.setPosition({0, 0, 0});
    world->stepFrames(3);
    // Counts on the volumes, since the zombie may no longer exist. The sum is used because the
    // test does not assume which volume is served first; the one served second must hear nothing.
    EXPECT_EQ(probe(first).triggers.size() + probe(second).triggers.size(), 1u)
        << "both volumes were entered in one step; the second waits on a zombie that is gone";
}

INSTANTIATE_TEST_SUITE_P(Physics, GoneDuringDelivery,
                         ::testing::Values(ContactProbe::Then::DestroySelf, ContactProbe::Then::DeactivateSelf));

// ---- Changes at run time ------------------------------------------------------

TEST_F(PhysicsTest, SwitchingToTriggerLetsTheBodyFallThroughAndEnters) {
    auto* floor = box("Floor", {0, -0.5f, 0}, {4, 1, 4});
    auto* crate = box("Crate", {0, 1, 0}, Vec3(1), false, Body::Dynamic);
    world->stepSeconds(1.5);
    // The floor's top is at 0 and the crate is 1 high, so 0.5 proves it is resting there before
    // the floor changes under it.
    ASSERT_NEAR(crate->transform.position().y, 0.5f, 0.02f);
    EXPECT_EQ(probe(crate).collisions.size(), 1u);

    // Changed while the two are in contact. The pair must end as a collision and begin again as a
    // trigger, with no need to rebuild the collider.
    floor->GetComponent<core::BoxCollider>()->isTrigger = true;
    world->stepSeconds(1);

    EXPECT_LT(crate->transform.position().y, -1) << "a trigger holds nothing up";
    EXPECT_EQ(probe(crate).triggers, std::vector<std::string>{"Floor"});
    EXPECT_EQ(probe(floor).triggers, std::vector<std::string>{"Crate"});
    // Still the one from landing: the switch to a trigger must not report a second collision.
    EXPECT_EQ(probe(crate).collisions.size(), 1u);
}

TEST_F(PhysicsTest, DisabledColliderGivesNoCallbacksAndEntersAfreshWhenEnabled) {
    auto* volume = box("Volume", {0, 0, 0}, Vec3(2), true);
    auto* zombie = box("Zombie", {-3, 0, 0}, Vec3(1), false, Body::Kinematic);
    auto* collider = volume->GetComponent<core::BoxCollider>();
    collider->setEnabled(false);

    // Leaves the zombie at the centre of the volume, so enabling the collider later finds an
    // overlap that no movement caused.
    slide(zombie, {-3, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(probe(zombie).triggers.empty());
    EXPECT_TRUE(probe(volume).triggers.empty());

    collider->setEnabled(true);
    world->stepFrames(3);
    EXPECT_EQ(probe(zombie).triggers, std::vector<std::string>{"Volume"});
}

TEST_F(PhysicsTest, BodyAddedAtRunTimeTakesItsCollidersAlongAndMoves) {
    auto* volume = box("Volume", {0, 0, 0}, Vec3(2), true);
    // Already inside the volume from the start, so the missing body is the one thing that keeps
    // the trigger silent.
    auto* car = box("EnemyCar", {0, 0, 0});
    world->stepFrames(5);
    ASSERT_TRUE(probe(volume).triggers.empty()) << "no body on either side yet";

    auto* rb = car->AddComponent<core::Rigidbody>();
    // Pushed before the new body has taken part in a step; the force must be kept until the next
    // one instead of being lost.
    rb->AddForce({0, 0, 300});
    // Checked before any stepping: the collider already on the object belongs to the body as soon
    // as it is added.
    EXPECT_EQ(car->GetComponent<core::BoxCollider>()->attachedRigidbody(), rb);
    world->stepFrames(3);

    EXPECT_EQ(probe(volume).triggers, std::vector<std::string>{"EnemyCar"});
    EXPECT_NEAR(rb->velocity().z, 300 * 0.02f, 0.01f) << "one step of the push on a mass of 1";
    EXPECT_LT(rb->velocity().y, 0) << "and gravity from now on";
    EXPECT_GT(car->transform.position().z, 0);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesAStaticColliderThatNoLongerMovesOrTriggers) {
    auto* volume = box("Volume", {0, -5, 0}, {4, 2, 4}, true);
    auto* crate = box("Crate", {0, 0, 0}, Vec3(1), false, Body::Dynamic);
    world->stepFrames(10);
    ASSERT_LT(crate->transform.position().y, -0.05f);

    // Removes the component and not the object, so the crate keeps its collider and probe. After
    // the next step the counts must show no body but still two colliders.
    world->Destroy(crate->GetComponent<core::Rigidbody>());
    world->step();
    const float stoppedAt = crate->transform.position().y;
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 2u);
    EXPECT_EQ(crate->GetComponent<core::BoxCollider>()->attachedRigidbody(), nullptr);

    crate->transform.setPosition({0, -5, 0});  // moved by code into the volume
    world->stepFrames(10);
    // Compared with the exact height set by code, since even a single step of gravity would move
    // it off -5.
    EXPECT_FLOAT_EQ(crate->transform.position().y, -5.0f) << "nothing pulls it any more";
    EXPECT_LT(stoppedAt, 0.0f);
    EXPECT_TRUE(probe(volume).triggers.empty()) << "a static collider in a static trigger: no body, no callback";
}

TEST_F(PhysicsTest, KinematicSwitchStopsGravityAndSwitchingBackResumesIt) {
    auto* crate = box("Crate", {0, 10, 0}, Vec3(1), false, Body::Dynamic);
    auto& rb = body(crate);
    world->stepSeconds(0.5);
    ASSERT_LT(rb.velocity().y, -3);

    rb.isKinematic = true;
    world->step();
    // Measured after one step, so the switch has taken effect and any later change in height would
    // be a real movement.
    const float heldAt = crate->transform.position().y;
    world->stepSeconds(0.5);
    EXPECT_FLOAT_EQ(crate->transform.position().y, heldAt);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0);

    rb.isKinematic = false;
    world->stepSeconds(0.5);
    // Half a second of free fall from rest covers about 1.2 units, so a drop of 0.5 shows gravity
    // is back with room to spare.
    EXPECT_LT(crate->transform.position().y, heldAt - 0.5f);
}

// ---- Transforms moved by code ------------------------------------------------

TEST_F(PhysicsTest, ColliderParentedUnderAMovingBodyEntersATriggerAsPartOfIt) {
    auto* gate = box("Gate", {0, 0, 10}, {4, 4, 1}, true);
    auto* car = world->createObject("Car");
    // Has no collider of its own. Its one shape is the bumper added below as a child, so a
    // callback reaching the car must have come through that child.
    auto* rb = car->AddComponent<core::Rigidbody>();
    rb->useGravity = false;
    auto& carProbe = *car->AddComponent<ContactProbe>();
    auto* bumper = box("Bumper", {0, 0, 1});
    bumper->transform.setParent(&car->transform);
    // Covers 12.5 units in the 2.5 s stepped. The bumper's front starts at z = 1.5 and meets the
    // gate's near face at 9.5 after 1.6 s.
    rb->setVelocity({0, 0, 5});

    world->stepSeconds(2.5);

    EXPECT_GT(car->transform.position().z, 10);
    EXPECT_EQ(probe(bumper).triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(carProbe.triggers, std::vector<std::string>{"Gate"}) << "the body's object hears its child colliders";
    // The gate is told the object that holds the collider, not the one that holds the body.
    EXPECT_EQ(probe(gate).triggers, std::vector<std::string>{"Bumper"});
    EXPECT_EQ(bumper->GetComponent<core::BoxCollider>()->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, KinematicBodyParentedUnderADrivenVehicleFollowsIt) {
    auto* car = box("Car", {0, 0, 0}, Vec3(1), false, Body::Dynamic);
    auto& driver = *car->AddComponent<LaneDriver>();
    // The sideways 2 units per second reach the limit of x = 1 after half a second, so the clamp
    // is at work for the rest of the run.
    driver.velocity = {2, 0, 10};
    driver.maxX = 1;
    auto* zombie = box("Zombie", {1.5f, 0, 0}, {0.5f, 1, 0.5f}, false, Body::Kinematic);
    zombie->setTag("Zombie");
    zombie->transform.setParent(&car->transform);

    world->stepSeconds(1);

    // Clamped by code before each step; the step then adds one step's motion.
    const Vec3 carAt = car->transform.position();
    EXPECT_NEAR(carAt.x, 1 + 2 * 0.02f, 1e-4f);
    // One step of gravity from a standing start: 9.81 * 0.02 gives the speed, and another 0.02 the
    // distance, about 0.004. More would mean the fall had built up over several steps.
    EXPECT_NEAR(carAt.y, -9.81f * 0.02f * 0.02f, 1e-4f);
    EXPECT_NEAR(carAt.z, 10 * 1.0f, 0.5f);
    core::RaycastHit hit;
    // Comes in from the right, where the zombie rides, so it meets the zombie before the car. The
    // hit should be at 1.04 + 1.5 + 0.25 = 2.79, which shows that the physics shape moved with the
    // parent and not just the transform.
    ASSERT_TRUE(physics().raycast({10, 0, carAt.z}, {-1, 0, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject(), zombie) << "the clinging zombie is where its parent took it";
    EXPECT_NEAR(hit.point.x, carAt.x + 1.5f + 0.25f, 0.05f);
    EXPECT_TRUE(probe(zombie).collisions.empty()) << "parts of one vehicle do not collide with it";
}

// ---- Ray casts -----------------------------------------------------------------

struct RayCase {
    const char* label;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    core::QueryTriggers triggers;
    const char* expectedName;  // null for a miss
    float expectedDistance;
};

class RayCasts : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
protected:
    // Along z, the sensor covers 4.5 to 5.5 and the vehicle 9 to 11. The wall's near face is at
    // -9. The door's local 2 is doubled by the wall's scale, giving -6, and its depth of 0.25
    // becomes 0.5, so its face is at -5.75.
    void SetUp() override {
        auto* player = box("Vehicle", {0, 0, 10}, {2, 2, 2});
        player->setTag("Player");
        // A kinematic wall, 4 x 4 x 2 by scale, with a door of a quarter of
        // its size in front of it as a child collider.
        auto* wall = box("Wall", {0, 0, -10}, {1, 1, 1});
        wall->transform.setLocalScale({4, 4, 2});
        auto* door = box("Door", {0, 0, 0});
        door->transform.setParent(&wall->transform, false);
        door->transform.setLocalPosition({0, 0, 2});
        door->transform.setLocalScale(Vec3(0.25f));
        // One body owns both the wall's collider and the door's, yet ray hits must still name the
        // object that was struck.
        wall->AddComponent<core::Rigidbody>()->isKinematic = true;
        box("Sensor", {0, 0, 5}, Vec3(1), true);
        world->step();
    }
};

TEST_P(RayCasts, NearestColliderWithTagAndDistance) {
    const RayCase& c = GetParam();
    core::RaycastHit hit;
    // The direction need not have unit length: the case with {0, 0, 3} still expects a distance of
    // 9 in world units.
    const bool found = physics().raycast(c.origin, c.direction, c.maxDistance, hit, c.triggers);
    // On a miss the test stops here, so nothing is assumed about what the hit contains.
    if (!c.expectedName) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name, c.expectedName);
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
    EXPECT_NEAR(glm::length(hit.point - c.origin), c.expectedDistance, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(c.direction)), -1, 1e-3f) << "faces the ray";
}

// A ray that starts inside a collider does not report it: from z = 5, the sensor's centre, the
// next hit is the vehicle's face at 9, so 4. The rays at x = 1.5 pass the door, which reaches x =
// 0.5, and strike the wall, which reaches 2. A zero direction counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayCasts,
    ::testing::Values(
        RayCase{"HitsTheTriggerFirst", {0, 0, 0}, {0, 0, 1}, 100, core::QueryTriggers::Collide, "Sensor", 4.5f},
        RayCase{"PassesOverTriggersWhenAsked", {0, 0, 0}, {0, 0, 3}, 100, core::QueryTriggers::Ignore, "Vehicle", 9},
        RayCase{"TooShort", {0, 0, 0}, {0, 0, 1}, 4, core::QueryTriggers::Collide, nullptr, 0},
        RayCase{"UnlimitedLength", {0, 0, 0}, {0, 0, 1}, core::Physics::kInfinity, core::QueryTriggers::Ignore,
                "Vehicle", 9},
        RayCase{"StartsInsideAndSeesTheNextOne", {0, 0, 5}, {0, 0, 1}, 100, core::QueryTriggers::Collide, "Vehicle", 4},
        RayCase{"ScaledChildOfABodyIsItsOwnCollider", {0, 0, 0}, {0, 0, -1}, 100, core::QueryTriggers::Collide, "Door",
                5.75f},
        RayCase{"ScaledObjectBehindIt", {1.5f, 0, 0}, {0, 0, -1}, 100, core::QueryTriggers::Collide, "Wall", 9},
        RayCase{"IgnoringTriggersStillSeesBodies", {1.5f, 0, 0}, {0, 0, -1}, 100, core::QueryTriggers::Ignore, "Wall",
                9},
        RayCase{"Miss", {0, 0, 0}, {1, 0, 0}, 100, core::QueryTriggers::Collide, nullptr, 0},
        RayCase{"NoDirection", {0, 0, 0}, {0, 0, 0}, 100, core::QueryTriggers::Collide, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PhysicsTest, RaySeesAMoveMadeByCodeBeforeTheNextStep) {
    auto* target = box("Target", {0, 0, 10});
    target->setTag("Player");
    world->step();
    // No step follows, so the ray must pick up the new transform itself. The old position would
    // give 9.5 in place of 19.5.
    target->transform.setPosition({0, 0, 20});

    core::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 3000, hit));
    EXPECT_TRUE(hit.gameObject()->compareTag("Player"));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

// Rays between steps bring in only what changed: the bodies the step moved,
// and colliders that joined or were moved since; a shape's new size waits for
// the step, as the fields promise.
TEST_F(PhysicsTest, RayBetweenStepsSeesTheStepsMovesAndNewColliders) {
    auto* faller = box("Faller", {0, 10, 0}, Vec3(1), false, Body::Dynamic);
    world->stepFrames(30);
    const float y = faller->transform.position().y;
    ASSERT_LT(y, 9.5f);
    core::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 50, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.gameObject(), faller);
    EXPECT_NEAR(hit.distance, 50 - (y + 0.5f), 0.02f) << "at the pose the last step left it in";

    auto* late = box("Late", {5, 0, 0});
    ASSERT_TRUE(physics().raycast({5, 50, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.gameObject(), late);
    EXPECT_NEAR(hit.distance, 49.5f, 0.02f);

    late->GetComponent<core::BoxCollider>()->size = Vec3(1, 4, 1);
    ASSERT_TRUE(physics().raycast({5, 50, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 49.5f, 0.02f) << "the old size until the step";
    world->stepFrames(2);  // a physics step within two frames
    ASSERT_TRUE(physics().raycast({5, 50, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 48, 0.02f);
}

TEST_F(PhysicsTest, ShapesTakeTheirSizeCentreAxisAndScale) {
    struct Case {
        const char* label;
        Vec3 from;
        Vec3 direction;
        float expectedDistance;
    };
    auto* ball = world->createObject("Ball");
    ball->transform.setLocalScale({1, 2, 1});  // a sphere takes the largest scale
    auto* sphere = ball->AddComponent<core::SphereCollider>();
    sphere->radius = 1;
    sphere->center = {0, 0, 1};
    auto* pill = world->createObject("Pill");
    pill->transform.setPosition({50, 0, 0});
    auto* capsule = pill->AddComponent<core::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 4;
    // Lays the capsule along x. Its height counts the round ends, so 4 reaches 2 to either side of
    // the centre, from x = 48 to 52.
    capsule->direction = 0;
    world->step();

    // The sphere's radius of 1 doubles with the largest scale, while its centre moves by the scale
    // of its own axis, here 1 along z. Seen from z = 10 that is 10 - 1 - 2 = 7.
    const Case cases[] = {
        {"sphere, centre moved forward by its scaled offset", {0, 0, 10}, {0, 0, -1}, 10 - 1 - 2},
        {"sphere across, through its centre", {-10, 0, 1}, {1, 0, 0}, 10 - 2},
        {"capsule along its axis", {40, 0, 0}, {1, 0, 0}, 10 - 2},
        {"capsule across", {50, 0, -10}, {0, 0, 1}, 10 - 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        core::RaycastHit hit;
        ASSERT_TRUE(physics().raycast(c.from, c.direction, 100, hit));
        EXPECT_NEAR(hit.distance, c.expectedDistance, 5e-3f) << "Bullet rounds curved shapes a little";
    }
}

TEST_F(PhysicsTest, ChildColliderMovedByCodeWithinItsBodyIsFoundThere) {
    auto* crate = world->createObject("Crate");
    auto* rb = crate->AddComponent<core::Rigidbody>();
    rb->useGravity = false;
    auto* lid = box("Lid", {0, 0, 0});
    lid->transform.setParent(&crate->transform);
    world->step();

    // Shifts the part after its body has been built and stepped, so the shape has to be moved
    // within the body that already exists.
    lid->transform.setLocalPosition({3, 0, 0});
    world->stepFrames(3);
    core::RaycastHit hit;
    ASSERT_TRUE(physics().raycast({3, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject(), lid);
    EXPECT_EQ(hit.rigidbody, rb);
    // The lid was the crate's one collider, so a hit here would mean a copy had stayed at the old
    // place.
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_LT(glm::length(crate->transform.position()), 1e-4f) << "moving a part does not move the body";
}

// ---- Forces ---------------------------------------------------------------------

struct ForceCase {
    core::ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, mass 2, push of 10
};

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, PushOfTenOnAMassOfTwo) {
    auto* crate = box("Crate", {0, 0, 0}, Vec3(1), false, Body::Dynamic);
    auto& rb = body(crate);
    rb.mass = 2;
    rb.useGravity = false;
    rb.AddForce({10, 0, 0}, GetParam().mode);
    // Steps physics directly to get exactly one step of known length. A frame of the world gives
    // no such promise.
    physics().physicsStep(0.02f);
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f);
    physics().physicsStep(0.02f);
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-4f) << "a push lasts one step";
}

// Force divides by mass and multiplies by the step: 10 / 2 * 0.02 = 0.1. Acceleration leaves out
// the mass: 10 * 0.02 = 0.2. Impulse leaves out the time: 10 / 2 = 5. VelocityChange leaves out
// both and adds the full 10.
INSTANTIATE_TEST_SUITE_P(Physics, Forces,
                         ::testing::Values(ForceCase{core::ForceMode::Force, 0.1f},
                                           ForceCase{core::ForceMode::Acceleration, 0.2f},
                                           ForceCase{core::ForceMode::Impulse, 5},
                                           ForceCase{core::ForceMode::VelocityChange, 10}));

TEST_F(PhysicsTest, DragSlowsByOnePlusDragTimesStepEachStep) {
    auto* crate = box("Crate", {0, 0, 0}, Vec3(1), false, Body::Dynamic);
    auto& rb = body(crate);
    rb.useGravity = false;
    rb.drag = 1;
    rb.setVelocity({10, 0, 0});
    for (int i = 0; i < 50; ++i) physics().physicsStep(0.02f);
    // Each step divides the speed by 1 + 1 * 0.02, so after 50 steps 10 has dropped to about 3.7.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / 1.02f, 50.0f), 0.01f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromItsCentreAndFadesToTheRadius) {
    auto* near = box("Near", {0, 0, 2}, Vec3(1), false, Body::Dynamic);
    auto* far = box("Far", {0, 0, 20}, Vec3(1), false, Body::Dynamic);
    for (auto* go : {near, far}) {
        body(go).useGravity = false;
        body(go).AddExplosionForce(100, {0, 0, 0}, 10, 0, core::ForceMode::Impulse);
    }
    physics().physicsStep(0.02f);
    // The push fades in a straight line with distance: 2 out of a radius of 10 leaves 0.8 of it,
    // so 80 on a mass of 1. Distance runs to the box's centre, not to its near face at 1.5.
    EXPECT_NEAR(body(near).velocity().z, 100 * (1 - 2 / 10.0f), 1e-3f);
    EXPECT_EQ(body(far).velocity(), Vec3(0)) << "beyond the radius";
}

TEST_F(PhysicsTest, CentreOfMassFollowsTheCollidersUntilSet) {
    auto* go = world->createObject("Lever");
    auto* a = go->AddComponent<core::BoxCollider>();
    a->center = {0, 1, 0};
    auto* b = go->AddComponent<core::BoxCollider>();
    b->center = {2, 1, 0};
    b->size = {1, 1, 3};  // three times the volume
    auto* rb = go->AddComponent<core::Rigidbody>();
    rb->useGravity = false;
    physics().physicsStep(0.02f);
    // Colliders weigh in by volume: (1 * 0 + 3 * 2) / 4 = 1.5 along x, and both sit at y = 1.
    EXPECT_NEAR(glm::length(rb->centerOfMass() - Vec3(1.5f, 1, 0)), 0, 1e-4f);

    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass(), core::ForceMode::Impulse);
    physics().physicsStep(0.02f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-3f) << "a push through the centre does not turn";

    rb->setCenterOfMass({0, 0, 0});
    EXPECT_EQ(rb->centerOfMass(), Vec3(0));
    // The earlier push has set the object moving, so the point is converted from its local space
    // to keep the lever arm at one unit. The arm +x crossed with the push +z gives a turn about
    // -y.
    rb->AddForceAtPosition({0, 0, 10}, go->transform.transformPoint({1, 0, 0}), core::ForceMode::Impulse);
    physics().physicsStep(0.02f);
    EXPECT_LT(rb->angularVelocity().y, -1) << "pushing +z at +x turns it about -y";
}

// ---- Wheels ----------------------------------------------------------------------

TEST_F(PhysicsTest, WheeledBodyRestsOnItsSpringsAndDrivesForward) {
    box("Road", {0, -0.5f, 0}, {50, 1, 200});
    auto* car = world->createObject("Car");
    car->transform.setPosition({0, 1, 0});
    // Half its height is 0.25, so a car lying on its box would rest at y = 0.25. The 0.4 asked for
    // below can be reached only if the wheels carry it.
    car->AddComponent<core::BoxCollider>()->size = {1.6f, 0.5f, 3};
    auto* rb = car->AddComponent<core::Rigidbody>();
    rb->mass = 1000;
    std::vector<core::WheelCollider*> wheels;
    // The order matters later: the first two are the front wheels, at z = +1.2, and are steered by
    // index.
    for (Vec3 at : {Vec3{-0.8f, 0, 1.2f}, Vec3{0.8f, 0, 1.2f}, Vec3{-0.8f, 0, -1.2f}, Vec3{0.8f, 0, -1.2f}}) {
        auto* w = world->createObject("Wheel", &car->transform);
        w->transform.setLocalPosition(at);
        auto* wheel = w->AddComponent<core::WheelCollider>();
        wheel->radius = 0.35f;
        wheel->suspensionDistance = 0.4f;
        wheels.push_back(wheel);
    }
    world->stepSeconds(3);

    const Vec3 rest = car->transform.position();
    EXPECT_GT(rest.y, 0.4f) << "held above the road by the wheels, not by its box";
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    Vec3 centre;
    core::Quat turn;
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        w->GetWorldPose(centre, turn);
        // A wheel touching the road at y = 0 has its centre one radius up, at 0.35, wherever the
        // suspension has settled.
        EXPECT_NEAR(centre.y, 0.35f, 0.03f) << "the wheel sits on the road";
    }

    // Drive goes to all four wheels but steering only to the front pair, so the car must gain z
    // while it turns.
    for (auto* w : wheels) w->motorTorque = 400;
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
    world->stepSeconds(2);
    EXPECT_GT(car->transform.position().z, rest.z + 1);
    EXPECT_GT(wheels[0]->rpm(), 10);
    wheels[0]->GetWorldPose(centre, turn);
    // Spin is about the axle, so it leaves the axle's own direction alone and the steering can be
    // read from it. A turn of 20 degrees about y gives the right vector a z of -sin 20, about
    // -0.34.
    EXPECT_LT((turn * core::kRight).z, -0.2f) << "the front axle shows its steering, whatever the spin";
}

}  // namespace
