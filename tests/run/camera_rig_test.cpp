/*
 * Checks the components that place, shake and zoom the camera, and one that holds a menu camera
 * still. PlayerCamera takes its target and its state from static members, which the tests write
 * directly to move it from intro to gameplay to the end of the game. CameraShake and
 * CameraFieldOfViewChange publish themselves through a static reference, and callers start an
 * effect by setting a field or calling a method on them. Much of the checking is about which frame
 * a change shows in.
 */
#include "run_fixture.hpp"

#include "core/animation/animator.hpp"
#include "core/render/render_components.hpp"
#include "run/camera_rig.hpp"

namespace {

using run_test::RunFixture;

// The rig starts at a place that no following position in these tests equals, so staying put and
// following cannot be confused.
struct Follow : RunFixture {
    Follow() {
        rig = w().createObject("CameraRig");
        rig->transform.setPosition({5, 7, -20});
        camera = rig->AddComponent<PlayerCamera>();
        camera->offset = {0.5f, 3, -6};
        target = w().createObject("CamTarget");
        target->transform.setPosition({1, 9, 10});
    }
    core::GameObject* rig = nullptr;
    PlayerCamera* camera = nullptr;
    core::GameObject* target = nullptr;
};

TEST_F(Follow, StaysWhereTheSceneSetItWithoutATarget) {
    w().stepFrames(5);
    EXPECT_EQ(PlayerCamera::currentCamState, CameraStates::gameplay);
    EXPECT_EQ(rig->transform.position(), core::Vec3(5, 7, -20));
}

// The rig's place is the target plus the offset in x and z: 1 + 0.5 = 1.5 and 10 - 6 = 4. The
// target's height of 9 is ignored and y is the offset's 3, so even a target at height 40 leaves
// the camera level.
TEST_F(Follow, FollowsFromTheSecondFrameAtOnceKeepingItsHeight) {
    PlayerCamera::targetTrans = target;
    w().step();
    EXPECT_EQ(camera->thisTransform.get(), rig);
    EXPECT_EQ(PlayerCamera::currentCamState, CameraStates::gameplay) << "the intro lasts one late step";
    EXPECT_EQ(rig->transform.position(), core::Vec3(5, 7, -20)) << "following starts in the next frame";
    w().step();
    EXPECT_EQ(rig->transform.position(), core::Vec3(1.5f, 3, 4)) << "height is the offset alone";

    target->transform.setPosition({-2, 40, 30});  // a jump sideways: no smoothing
    w().step();
    EXPECT_EQ(rig->transform.position(), core::Vec3(-1.5f, 3, 24));
}

// After the end the camera drops its rotation and moves along +z at speed × 4 units per second.
// Speed starts at 1 and is multiplied by 0.995 on each frame, which gives 0.990025 after two.
TEST_F(Follow, GlidesForwardAndSlowsDownAfterTheEnd) {
    PlayerCamera::targetTrans = target;
    rig->transform.setRotation(core::euler(10, 30, 0));
    // One frame ends the intro and the next does the first following, so the glide starts from a
    // followed position.
    w().stepFrames(2);
    PlayerCamera::currentCamState = CameraStates::gameEnd;
    const core::Vec3 before = rig->transform.position();
    w().step();
    const float dt = w().time.deltaTime;
    EXPECT_NEAR(glm::length(rig->transform.rotation() - core::identityQuat()), 0, 1e-6f) << "looks along +z";
    const core::Vec3 moved = rig->transform.position() - before;
    EXPECT_NEAR(moved.z, 1 * 4 * dt, 1e-5f);
    EXPECT_NEAR(moved.x, 0, 1e-6f);
    EXPECT_NEAR(moved.y, 0, 1e-6f);
    EXPECT_NEAR(camera->speed, 0.995f, 1e-6f);
    w().step();
    EXPECT_NEAR(camera->speed, 0.995f * 0.995f, 1e-6f);
    // Following would put the rig at x = 50.5, so an x below 10 shows that the target no longer
    // matters.
    target->transform.setPosition({50, 0, 50});
    w().step();
    EXPECT_LT(rig->transform.position().x, 10) << "no more following";
}

// The shaken object is a child with a local position of its own, which the shake must offset and
// later restore. The shaker registers itself and stores that position as soon as it is added,
// before a frame has run.
struct Shake : RunFixture {
    Shake() {
        rig = w().createObject("Rig");
        cam = w().createObject("Cam", &rig->transform);
        cam->transform.setLocalPosition({0, 1, -2});
        shaker = cam->AddComponent<CameraShake>();
    }
    core::GameObject* rig = nullptr;
    core::GameObject* cam = nullptr;
    CameraShake* shaker = nullptr;
};

TEST_F(Shake, ShakesItsOwnTransformAndSettlesBack) {
    EXPECT_EQ(CameraShake::Static.get(), shaker);
    EXPECT_EQ(shaker->camTransform.get(), cam) << "empty in the scene: its own transform";
    EXPECT_EQ(shaker->originalPos, core::Vec3(0, 1, -2));
    shaker->shake = 0.6f;
    w().step();
    const core::Vec3 offset = cam->transform.localPosition() - shaker->originalPos;
    EXPECT_GT(glm::length(offset), 0);
    EXPECT_LE(glm::length(offset), 0.7f + 1e-5f) << "inside the shake radius";
    EXPECT_NEAR(shaker->shake, 0.6f - w().time.deltaTime, 1e-6f);
}

// Shake holds the seconds left, so assigning it shortens a running shake as well as starting one.
// From 0.01 a frame of about 0.0167 leaves it slightly negative; only the following frame sets it
// to zero and puts the transform back.
TEST_F(Shake, ALaterShakeReplacesTheTimeLeft) {
    shaker->shake = 0.6f;
    w().step();
    shaker->shake = 0.01f;  // the enemy-car hit after a thrown body
    w().step();
    EXPECT_LT(shaker->shake, 0);
    w().step();
    EXPECT_EQ(shaker->shake, 0);
    EXPECT_EQ(cam->transform.localPosition(), core::Vec3(0, 1, -2));
}

struct FieldOfView : RunFixture {
    FieldOfView() {
        auto* go = w().createObject("Camera");
        camera = go->AddComponent<core::Camera>();
        camera->fieldOfView = 60;
        fov = go->AddComponent<CameraFieldOfViewChange>();
        fov->SpeedtoChange = 3;
    }
    core::Camera* camera = nullptr;
    CameraFieldOfViewChange* fov = nullptr;
};

// At 60 frames a second the first increment is 3 / 60 = 0.05, which takes the view from 60 to 60 +
// 30 × 0.05 = 61.5 degrees. The first frame has to run before SmoothChangeFov, because it
// overwrites the target with the camera's own value.
TEST_F(FieldOfView, EasesTowardsTheTargetAndBack) {
    EXPECT_FLOAT_EQ(fov->targetFiledOfViewValue, 90) << "the value at creation";
    w().step();
    EXPECT_EQ(CameraFieldOfViewChange::Static.get(), fov);
    EXPECT_EQ(fov->thisCamera.get(), camera);
    EXPECT_FLOAT_EQ(fov->currentFOV, 60);
    EXPECT_FLOAT_EQ(fov->targetFiledOfViewValue, 60) << "first run takes the camera's own value";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);

    fov->SmoothChangeFov(90);
    w().step();
    const float t = 3 * w().time.deltaTime;
    EXPECT_FLOAT_EQ(fov->incrementCount, t);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60 + 30 * t);
    w().stepSeconds(3);
    EXPECT_GT(camera->fieldOfView, 89);

    fov->Reset();  // the boost ends
    w().stepSeconds(0.2);
    const float easingBack = camera->fieldOfView;
    EXPECT_LT(easingBack, 89);
    // Writes the target directly, without SmoothChangeFov, and the view must still turn round on
    // the next frame.
    fov->targetFiledOfViewValue = 90;  // a new boost while easing back reverses it
    w().step();
    EXPECT_GT(camera->fieldOfView, easingBack);
}

TEST_F(RunFixture, StopCamerAnimationHoldsTheMenuCameraWhileEnabled) {
    auto* cameraObject = w().createObject("MenuCamera");
    auto* animator = cameraObject->AddComponent<core::Animator>();
    auto* panel = w().createObject("Panel");
    // The animator reference has to be in place before the panel is enabled, since enabling is
    // what switches the animator off and moves the camera.
    panel->SetActive(false);
    auto* stop = panel->AddComponent<StopCamerAnimation>();
    stop->cameraAnimator = animator;

    panel->SetActive(true);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(cameraObject->transform.position(), core::Vec3(20, 197.3f, -99));
    cameraObject->transform.setPosition({1, 2, 3});
    panel->SetActive(false);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(cameraObject->transform.position(), core::Vec3(1, 2, 3)) << "the position is not restored";

    // The destroyed camera is gone after the step. The two toggles then have no expectation of
    // their own; the test passes if neither one crashes.
    w().Destroy(cameraObject);
    w().step();
    panel->SetActive(true);
    panel->SetActive(false);  // the animator is gone: nothing to switch back on
}

}  // namespace
