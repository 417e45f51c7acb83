#include "run/player_car_control.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/tag.hpp"
#include "core/objects/world.hpp"
#include "run/camera_rig.hpp"
#include "run/game_controller.hpp"
#include "run/input_controller.hpp"
#include "run/pad_rumble.hpp"
#include "sound/sound_controller2.hpp"

#include <algorithm>
#include <string_view>

namespace {

// A carSpeed of 20 on enabling gives a goal of 20 + 20 * 0.25 = 25.
constexpr float kTopSpeedShare = 0.25f;
// Share of the remaining gap closed per fixed step, not per second, so changing the fixed time
// step changes the acceleration. From 20 towards 25 the first step adds 0.015.
constexpr float kSpeedRamp = 0.003f;
// Written into y on every driving step, so bumps cannot lift or sink the vehicle.
constexpr float kVehicleHeight = -0.443f;
// A sideways speed of 20 gives 0.6; the limit of 1.1 is reached at about 36.7 either way.
constexpr float kEnginePitchPerSpeed = 0.03f;
constexpr float kEnginePitchLimit = 1.1f;
// Compared with twice the tilt, so marks appear once acceleration x exceeds 0.2.
constexpr float kSkidTiltThreshold = 0.4f;
constexpr float kEnemyCarPush = 300;
constexpr float kShakeOnEnemyCar = 0.01f;
constexpr float kShakeOnScrape = 0.03f;
constexpr float kShakeOnDeath = 1;
constexpr double kSparksCooldown = 2;
constexpr double kCarHitCooldown = 0.5;
constexpr float kBulletLifetime = 1.5f;

// Matches any part of the tag, so a longer tag that contains the text counts too.
bool tagContains(const core::GameObject& object, std::string_view text) {
    return object.tag().find(text) != std::string::npos;
}

void playSound(std::string_view name) {
    if (SoundController2* sound = SoundController2::Static.get()) sound->playSoundFromName(std::string(name));
}

// Overwrites the shake instead of adding to it, so a small scrape can cut a stronger shake short.
void shakeCamera(float seconds) {
    if (CameraShake* shaker = CameraShake::Static.get()) shaker->shake = seconds;
}

struct VehicleParams {
    core::AnimatorParam idle{"Idle"};
    core::AnimatorParam left{"Left"};
    core::AnimatorParam right{"Right"};
    core::AnimatorParam dead{"Dead"};
    core::AnimatorParam nitro{"Nitro"};
};

// Built on the first call rather than during static initialisation, then shared by every later
// call.
const VehicleParams& params() {
    static const VehicleParams p;
    return p;
}

}  // namespace

void playerCarControl::OnEnable() {
    rigidbody = gameObject().GetComponent<core::Rigidbody>();
    // Doubled on every enabling, as tuned scenes expect.
    tilt *= 2;
    // This value outlives scenes, so the reset keeps a boost left over from an earlier run out of
    // this one.
    isDoubleSpeed = 1;
    Static = this;
    PlayerCamera::targetTrans = camTarget;
    // Based on the current carSpeed, so enabling again midway raises the goal: at 24 it becomes
    // 30.
    topSpeedToReach = carSpeed + carSpeed * kTopSpeedShare;
}

void playerCarControl::FixedUpdate() {
    switch (presentstate) {
        case PlayercarStates::move:
            drive(world().time.deltaTime);
            return;
        case PlayercarStates::dead:
            runDeathSequence();
            return;
        case PlayercarStates::none:
            return;
    }
}

void playerCarControl::drive(float dt) {
    for (const auto& wheel : wheelObjs)
        if (core::GameObject* w = wheel.get()) w->transform.rotate(core::kRight, wheelSpeed * dt * isDoubleSpeed);

    // Without a controller, moveHorizontal keeps its last value and the vehicle goes on steering
    // by it.
    if (InputController* input = InputController::Static.get()) moveHorizontal = input->HorizontalAxis;

    // Only a tilt to the right counts towards the skid marks, as tuned.
    const core::Input& input = world().input;
    showSkidMarks(input.horizontalAxis() != 0 || input.acceleration().x * 2 > kSkidTiltThreshold);

    core::Rigidbody* body = rigidbody.get();
    if (body) {
        // turnSpeed scales the forward part as well as the sideways one. With moveHorizontal 0.5,
        // steerAngle 10, carSpeed 20, a boost of 1.5 and turnSpeed 2, the velocity is (10, 0, 60).
        body->setVelocity(core::Vec3{moveHorizontal * steerAngle, 0, carSpeed * isDoubleSpeed} * turnSpeed);
        core::Vec3 position = body->position();
        if (limits.size() >= 2) {
            // Limits given the wrong way round pin the vehicle to limits[0] rather than clamp backwards.
            position.x = std::clamp(position.x, limits[0], std::max(limits[0], limits[1]));
        } else if (!limitsReported_) {
            world().log().error("playerCarControl: limits needs two entries (smallest x, largest x); the lane is not clamped");
            // Keeps the error to one log entry per component instead of one per fixed step.
            limitsReported_ = true;
        }
        body->setPosition({position.x, kVehicleHeight, position.z});
    }

    setZombieFlags();

    // Taken from the body after the velocity was set. At 5 units per second and a tilt of 2 the
    // vehicle yaws by 10 degrees; without a body the value is 0 and only the engine pitch uses it.
    const float sidewaysSpeed = body ? body->velocity().x : 0.0f;
    if (body) body->setRotation(core::euler(0, sidewaysSpeed * tilt, 0));
    if (SoundController2* sound = SoundController2::Static.get())
        sound->changePitchEngine(std::clamp(sidewaysSpeed * kEnginePitchPerSpeed, -kEnginePitchLimit, kEnginePitchLimit));

    // Checked after the driving above, so the step in which health runs out still moves the
    // vehicle and the ending starts with the next FixedUpdate.
    if (health <= 0) {
        playSound("crash");
        presentstate = PlayercarStates::dead;
    }
    carSpeed = core::lerp(carSpeed, topSpeedToReach, kSpeedRamp);
}

// Only the first two entries are switched; shorter lists and empty references are tolerated.
void playerCarControl::showSkidMarks(bool steering) {
    for (size_t i = 0; i < std::min<size_t>(2, skid_marks.size()); ++i)
        if (core::MeshRenderer* mark = skid_marks[i].get()) mark->setEnabled(steering);
}

// The right side is written last, so with a zombie only on the left "Idle" ends true beside "Left".
void playerCarControl::setZombieFlags() {
    core::Animator* animator = PlayerAnim.get();
    if (!animator) return;
    const VehicleParams& p = params();
    // Only 0 and 1 are handled, so any other count leaves the flags of that side as they were.
    if (leftslots == 0) {
        animator->SetBool(p.idle, true);
        animator->SetBool(p.left, false);
    } else if (leftslots == 1) {
        animator->SetBool(p.left, true);
        animator->SetBool(p.idle, false);
    }
    if (rightslots == 0) {
        animator->SetBool(p.right, false);
        animator->SetBool(p.idle, true);
    } else if (rightslots == 1) {
        animator->SetBool(p.right, true);
        animator->SetBool(p.idle, false);
    }
}

void playerCarControl::runDeathSequence() {
    shakeCamera(kShakeOnDeath);
    world().input.rumble.play(kCrashRumble);
    if (core::Animator* animator = PlayerAnim.get()) animator->SetTrigger(params().dead);
    if (core::Collider* collider = gameObject().GetComponent<core::Collider>()) collider->setEnabled(false);
    world().Destroy(rigidbody.get());
    if (GameController* controller = GameController::Static.get())
        controller->CreateExplosion(transform().position(), transform().rotation());
    PlayerCamera::currentCamState = CameraStates::gameEnd;
    if (died) died();
    if (SoundController2* sound = SoundController2::Static.get())
        if (core::AudioSource* booster = sound->Booster.get()) booster->volume = 0;
    turnSpeed = carSpeed = wheelSpeed = steerAngle = 0;
    presentstate = PlayercarStates::none;
}

void playerCarControl::OnCollisionEnter(const core::Collision& collision) {
    core::GameObject* other = collision.gameObject;
    // The tag is read from the collider's own object, while the push below goes to
    // collision.gameObject, which need not be the same one.
    if (collision.collider && tagContains(collision.collider->gameObject(), "EnemyCars")) {
        // Any contact with an enemy car kills, whatever the health; a second one
        // before the death sequence runs pushes, shakes and sounds again.
        if (other && !other->GetComponent<core::Rigidbody>())
            other->AddComponent<core::Rigidbody>()->AddForce(core::kForward * kEnemyCarPush);
        shakeCamera(kShakeOnEnemyCar);
        presentstate = PlayercarStates::dead;
        playSound("crash");
    }
    const double now = world().time.timeSinceLevelLoad;
    // lastSparksTime starts at 0, so no sparks appear in the first 2 seconds of a level either. A
    // contact that has just killed the player also stops here.
    if (now - lastSparksTime <= kSparksCooldown || presentstate == PlayercarStates::dead) return;
    // Stamped before the controller is looked up, so the cooldown starts even when nothing is
    // spawned.
    lastSparksTime = static_cast<float>(now);
    GameController* controller = GameController::Static.get();
    if (!controller) return;
    // The normal's components are used as Euler angles, as tuned.
    for (const core::ContactPoint& contact : collision.contacts)
        world().Instantiate(controller->hitParticles, contact.point, core::euler(contact.normal));
}

void playerCarControl::OnTriggerEnter(core::Collider& other) {
    if (!tagContains(other.gameObject(), "Damagecars")) return;
    shakeCamera(kShakeOnScrape);
    const double now = world().time.timeSinceLevelLoad;
    // Limits the sound alone; the camera shakes on every entry. As the last time starts at 0, the
    // first half second of a level is silent too.
    if (now - lastPlaySound > kCarHitCooldown) {
        playSound("CarHit");
        lastPlaySound = static_cast<float>(now);
    }
}

void playerCarControl::NitroAnimTrigger() {
    if (core::Animator* animator = PlayerAnim.get()) animator->SetTrigger(params().nitro);
}

// Muzzles 1 and 2 share the Bullet1 prefab, 3 and 4 share Bullet2.
void playerCarControl::Bulletegenerateinposition1() { fire(Bullet1, BulletPosition1); }
void playerCarControl::Bulletegenerateinposition2() { fire(Bullet1, BulletPosition2); }
void playerCarControl::Bulletegenerateinposition3() { fire(Bullet2, BulletPosition3); }
void playerCarControl::Bulletegenerateinposition4() { fire(Bullet2, BulletPosition4); }

// No rate limit, ammunition or reload: every call fires.
void playerCarControl::fire(const core::Prefab& bullet, const core::Ref<core::GameObject>& muzzle) {
    // Played before the muzzle is checked, so a gun without a muzzle object is heard but spawns
    // nothing.
    playSound("Bullet1");
    core::GameObject* from = muzzle.get();
    if (!from) return;
    core::GameObject* copy = world().Instantiate(bullet, from->transform.position(), from->transform.rotation());
    // The timed removal bounds the number of live bullets. One at the default Speed covers 5 * 1.5
    // = 7.5 units before it goes.
    world().Destroy(copy, kBulletLifetime);
}

void playerCarControl::describe(core::Describe<playerCarControl>& d) {
    using T = playerCarControl;
    // The statics cannot be listed here, since they have no pointer to member; isDoubleSpeed is
    // reset by OnEnable instead.
    d.field("turnSpeed", &T::turnSpeed)
        .field("carSpeed", &T::carSpeed)
        .field("topSpeedToReach", &T::topSpeedToReach)
        .field("tilt", &T::tilt)
        .field("limits", &T::limits)
        .field("wheelObjs", &T::wheelObjs)
        .field("wheelSpeed", &T::wheelSpeed)
        .field("steerAngle", &T::steerAngle)
        .field("leftslots", &T::leftslots)
        .field("rightslots", &T::rightslots)
        .field("camTarget", &T::camTarget)
        .field("skid_marks", &T::skid_marks)
        .field("PlayerAnim", &T::PlayerAnim)
        .field("parent", &T::parent)
        .field("presentstate", &T::presentstate)
        .field("rigidbody", &T::rigidbody)
        .field("health", &T::health)
        .field("moveHorizontal", &T::moveHorizontal)
        .field("Bullet1", &T::Bullet1)
        .field("Bullet2", &T::Bullet2)
        .field("BulletPosition1", &T::BulletPosition1)
        .field("BulletPosition2", &T::BulletPosition2)
        .field("BulletPosition3", &T::BulletPosition3)
        .field("BulletPosition4", &T::BulletPosition4)
        .field("lastSparksTime", &T::lastSparksTime)
        .field("lastPlaySound", &T::lastPlaySound)
        .method("NitroAnimTrigger", &T::NitroAnimTrigger)
        .method("Bulletegenerateinposition1", &T::Bulletegenerateinposition1)
        .method("Bulletegenerateinposition2", &T::Bulletegenerateinposition2)
        .method("Bulletegenerateinposition3", &T::Bulletegenerateinposition3)
        .method("Bulletegenerateinposition4", &T::Bulletegenerateinposition4);
}

DM_REGISTER_COMPONENT(playerCarControl);
