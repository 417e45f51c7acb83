/*
 * Exercises the smaller pieces around the zombies: the shared class-wide values, the lists of free
 * places, the thrown body, removal out of view, the chaser and the holder. Each test builds its
 * own ZombieScene and then either steps the world, where behaviour needs frames, or calls
 * OnTriggerEnter directly, where one touch is the whole event. The place lists and the Static
 * pointers belong to classes rather than to a scene, so the tests put them into a known state
 * before checking them.
 */
#include "zombies/zombie_scene.hpp"

#include "core/objects/class_wide.hpp"
#include "core/render/render_components.hpp"
#include "run/camera_rig.hpp"
#include "zombies/dead_zombie.hpp"
#include "zombies/destroyer.hpp"
#include "zombies/zombie_chase_script.hpp"
#include "zombies/zombie_detection.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zombie_test::ZombieScene;
using core::Vec3;

// ---- Class-wide values ---------------------------------------------------------

TEST(ClassWideValues, TheRunsSharedValuesGoBackToTheirDeclaredOnesInOneReset) {
    // Each value is first moved away from its declared one, or is already set by the scene in the
    // case of GameController::Static. Otherwise the checks after the reset would hold even if it
    // did nothing.
    ZombieScene s;
    s.addPlace("ZombiePositionLeft", {});
    s.world.createObject("Left")->AddComponent<ZombiestargetLeft>();
    playerCarControl::isDoubleSpeed = 2;
    PlayerCamera::currentCamState = CameraStates::gameEnd;
    // No step has run yet, so this also relies on the list being filled while the component is
    // added.
    ASSERT_FALSE(ZombiestargetLeft::Avalabletargets.empty());
    ASSERT_TRUE(GameController::Static);
    core::resetClassWideValues();
    EXPECT_TRUE(ZombiestargetLeft::Avalabletargets.empty());
    EXPECT_EQ(playerCarControl::isDoubleSpeed, 1);
    EXPECT_EQ(PlayerCamera::currentCamState, CameraStates::intro);
    EXPECT_FALSE(GameController::Static);
}

// ---- Free places ---------------------------------------------------------------

TEST(ZombieTargets, ListsActivePlacesOfTheirSideInLookupOrder) {
    ZombieScene s;
    core::GameObject* a = s.addPlace("ZombiePositionLeft", {});
    core::GameObject* hidden = s.addPlace("ZombiePositionLeft", {});
    core::GameObject* b = s.addPlace("ZombiePositionLeft", {});
    core::GameObject* right = s.addPlace("ZombiePositionRight", {});
    hidden->SetActive(false);
    // This place belongs to the other side. The expected size of 2 holds only if the component
    // empties the list before filling it and also leaves out the hidden place.
    ZombiestargetLeft::Avalabletargets.emplace_back(right);  // a stale entry goes
    s.world.createObject("Left")->AddComponent<ZombiestargetLeft>();
    std::vector<core::GameObject*> expected;
    for (core::GameObject* o : s.world.FindGameObjectsWithTag("ZombiePositionLeft")) expected.push_back(o);
    ASSERT_EQ(ZombiestargetLeft::Avalabletargets.size(), 2u);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ZombiestargetLeft::Avalabletargets[i].get(), expected[i]);
    // The world may return equal tags in either order, so both are accepted here. The loop above
    // is what ties the list to the lookup's own order.
    EXPECT_TRUE((expected == std::vector<core::GameObject*>{a, b}) || (expected == std::vector<core::GameObject*>{b, a}));

    s.world.createObject("Right")->AddComponent<ZombiestargetRight>();
    ASSERT_EQ(ZombiestargetRight::Avalabletargets.size(), 1u);
    EXPECT_EQ(ZombiestargetRight::Avalabletargets[0].get(), right);
}

// ---- The thrown body -----------------------------------------------------------

TEST(DeadZombieBody, ShakesTurnsBySixtiesAndIsThrownForward) {
    ZombieScene s;
    core::GameObject* cam = s.world.createObject("Cam");
    CameraShake* shake = cam->AddComponent<CameraShake>();
    // A disabled shake does not count its value down, so the amount the body wrote can still be
    // read exactly after three frames.
    shake->setEnabled(false);
    CameraShake::Static = shake;
    core::GameObject* body = s.world.Instantiate(zombie_test::prefabNamed(s.world, "fx/body"), {0, 0, 0},
                                                 core::identityQuat());
    ASSERT_NE(body, nullptr);
    s.world.stepFrames(3);
    EXPECT_FLOAT_EQ(shake->shake, 0.6f);
    const float yaw = core::eulerAngles(body->transform.rotation()).y;
    // std::remainder gives the signed distance to the nearest multiple of 60. A yaw of 119.999
    // yields -0.001 and passes, where fmod would give 59.999 and fail.
    EXPECT_NEAR(std::remainder(yaw, 60.0f), 0, 1e-2f) << yaw;
    auto* root = body->GetComponent<core::Rigidbody>();
    // Force 2 × (4 … 6) forward, plus 2 along its own forward.
    const Vec3 v = root->velocity();
    // The body's own forward depends on its turn, so the extra push of 2 may add to the throw or
    // oppose it. The speed therefore lies between 2 × 4 - 2 = 6 and 2 × 6 + 2 = 14, with 0.1 of
    // slack on both ends.
    const float along = glm::length(v);
    EXPECT_GE(along, 2 * 4 - 2 - 0.1f);
    EXPECT_LE(along, 2 * 6 + 2 + 0.1f);
    // The arm gets only its own push, along its own forward (90° off the root's).
    auto* arm = body->transform.find("Arm")->gameObject().GetComponent<core::Rigidbody>();
    // For unit vectors a dot product near 1 means the same direction. A push along the root's
    // forward would be at right angles to this one and give about 0.
    const Vec3 armForward = arm->transform().forward();
    EXPECT_NEAR(glm::length(arm->velocity()), 2, 0.1f);
    EXPECT_NEAR(glm::dot(glm::normalize(arm->velocity()), armForward), 1, 1e-2f);
}

// ---- Out of sight --------------------------------------------------------------

TEST(DestroyerView, RemovesItsObjectOnceNoCameraSeesIt) {
    ZombieScene s;
    s.world.createObject("Camera")->AddComponent<core::Camera>();
    core::GameObject* thing = s.world.createObject("Thing");
    thing->transform.setPosition({0, 0, 10});
    thing->AddComponent<core::MeshRenderer>();
    thing->AddComponent<Destroyer>();
    // The Ref turns false once the object is destroyed, while the raw pointer would dangle and
    // could not be tested. It must still hold after three frames in front of the camera, before
    // the object is moved behind it.
    core::Ref<core::GameObject> ref = thing;
    s.world.stepFrames(3);
    ASSERT_TRUE(ref);
    thing->transform.setPosition({0, 0, -30});
    s.world.stepFrames(2);
    EXPECT_FALSE(ref);
}

// ---- The chaser ----------------------------------------------------------------

TEST(ZombieChase, TurnsTowardsThePlayerAndMovesUntilDied) {
    ZombieScene s;
    s.vehicleObject->transform.setPosition({10, 0, 0});
    core::GameObject* o = s.world.createObject("Chaser");
    auto* chaser = o->AddComponent<ZombieChaseScript>();
    EXPECT_FLOAT_EQ(chaser->rotate_speed, 3);
    EXPECT_FLOAT_EQ(chaser->Move_speed, 50);
    // The default speed of 50 could carry the chaser past a player only 10 units away and turn it
    // round. At 1 it is still on its way after 120 frames, so +x remains the direction to face.
    chaser->Move_speed = 1;
    s.world.step();
    EXPECT_EQ(chaser->player.get(), s.vehicleObject);
    s.world.stepFrames(120);
    EXPECT_GT(o->transform.forward().x, 0.9f);  // now faces +x, the player
    EXPECT_GT(o->transform.position().x, 0.5f);
    chaser->isDied = true;
    // Taken after isDied is set, so the exact comparison allows no movement at all in the ten
    // frames that follow.
    const Vec3 at = o->transform.position();
    s.world.stepFrames(10);
    EXPECT_EQ(o->transform.position(), at);
}

// ---- The holder ----------------------------------------------------------------

struct HolderScene : ZombieScene {
    // The point sits at local (0, 1, 0) under a holder at (5, 0, 0), so a caught zombie is
    // expected at world (5, 1, 0).
    HolderScene() {
        holderObject = world.createObject("Holder");
        holderObject->transform.setPosition({5, 0, 0});
        point = world.createObject("Point", &holderObject->transform);
        point->transform.setLocalPosition({0, 1, 0});
        holder = holderObject->AddComponent<ZombieDetection>();
    }
    // A climber starts at (3, 0, 0), away from the point, so being caught visibly moves it. It
    // carries an Animator because the tests read the climb and death flags from it.
    core::Collider& climber(const std::string& name) {
        core::Collider& c = toucher("Zombie", name, {3, 0, 0});
        c.gameObject().AddComponent<core::Animator>();
        return c;
    }
    core::GameObject* holderObject;
    core::GameObject* point;
    ZombieDetection* holder;
};

const core::AnimatorParam kClimb{"isClimb"};
const core::AnimatorParam kDied{"isDied"};

TEST(ZombieDetectionHolder, CatchesOneZombieDropsItOnATrafficCarThenTakesTheNext) {
    HolderScene s;
    // Touches are delivered by hand and no step runs in this test, so each check sees the direct
    // result of the handler.
    s.holder->OnTriggerEnter(s.toucher("trafficCar"));  // empty: nothing
    EXPECT_FALSE(s.holder->attached);

    core::Collider& first = s.climber("First");
    s.holder->OnTriggerEnter(first);
    EXPECT_TRUE(s.holder->attached);
    EXPECT_TRUE(s.holder->isAttached);
    EXPECT_EQ(s.holder->attachedzombie.get(), &first.gameObject());
    EXPECT_EQ(first.transform().parent(), &s.point->transform);
    EXPECT_EQ(first.transform().position(), Vec3(5, 1, 0));
    EXPECT_FALSE(first.enabled());
    EXPECT_TRUE(first.gameObject().GetComponent<core::Animator>()->GetBool(kClimb));

    core::Collider& second = s.climber("Second");
    s.holder->OnTriggerEnter(second);  // already holding
    EXPECT_EQ(s.holder->attachedzombie.get(), &first.gameObject());
    EXPECT_EQ(second.transform().parent(), nullptr);

    s.holder->OnTriggerEnter(s.toucher("trafficCar"));
    EXPECT_FALSE(s.holder->attached);
    EXPECT_FALSE(s.holder->isAttached);
    EXPECT_EQ(first.transform().parent(), nullptr);
    // Letting go keeps the world position. If the local offset were kept instead, the zombie would
    // jump to the origin when its parent is cleared.
    EXPECT_EQ(first.transform().position(), Vec3(5, 1, 0));
    EXPECT_TRUE(first.gameObject().GetComponent<core::Animator>()->GetBool(kDied));
    EXPECT_FALSE(first.enabled());

    // The zombie refused earlier is now accepted, which shows that the drop cleared the holder's
    // state and not just the parent link.
    s.holder->OnTriggerEnter(second);
    EXPECT_EQ(s.holder->attachedzombie.get(), &second.gameObject());
}

TEST(ZombieDetectionHolder, TagsCompareExactly) {
    HolderScene s;
    // One tag has an extra letter and the other differs only in case, so neither a prefix match
    // nor a case-blind one would pass.
    s.holder->OnTriggerEnter(s.toucher("Zombies"));
    s.holder->OnTriggerEnter(s.toucher("zombie"));
    EXPECT_FALSE(s.holder->attached);
}

}  // namespace
