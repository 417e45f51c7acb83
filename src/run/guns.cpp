/*
 * Moves bullets sideways every frame, flashes one of four muzzle particle systems for a set time,
 * and switches a list of flame objects on or off. The four flash methods go through flash(), which
 * turns emission on and starts a routine that later turns it off again. carMuzzleFlash fills its
 * Static in Start and carParticleController in OnEnable, so callers find nothing there before
 * those have run.
 */
#include "run/guns.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"
#include "run/scene_refs.hpp"

namespace {

// Scales Speed into units per second: the default 0.5 gives 0.5 * 10 = 5 units each second.
constexpr float kBulletSpeedFactor = 10;

// An empty reference is skipped, so a vehicle with fewer than four muzzles can still flash.
void setEmission(const core::Ref<core::ParticleSystem>& effect, bool on) {
    if (core::ParticleSystem* particles = effect.get()) particles->enableEmission(on);
}

}  // namespace

// ---- BulletController ----------------------------------------------------------

// Sideways relative to the muzzle's rotation; a hit neither stops nor removes it.
void BulletController::Update() {
    const core::Vec3 side = PresentMoveSide == BulletMove::left ? -core::kRight : core::kRight;
    transform().translate(side * (Speed * kBulletSpeedFactor * world().time.deltaTime));
}

void BulletController::describe(core::Describe<BulletController>& d) {
    d.field("Speed", &BulletController::Speed).field("PresentMoveSide", &BulletController::PresentMoveSide);
}

DM_REGISTER_COMPONENT(BulletController);

// ---- carMuzzleFlash ------------------------------------------------------------

void carMuzzleFlash::Start() { Static = this; }

void carMuzzleFlash::flashPositionfrontLeft() { flash(frontLeft); }
void carMuzzleFlash::flashPositionFrontRight() { flash(FrontRight); }
void carMuzzleFlash::flashPositionbackLeft() { flash(backLeft); }
void carMuzzleFlash::flashPositionbackRight() { flash(backRight); }

// Every flash waits on its own and no wait is cancelled, so the first one to end
// switches off all four muzzles, one flashed a moment ago included.
void carMuzzleFlash::flash(const core::Ref<core::ParticleSystem>& muzzle) {
    setEmission(muzzle, true);
    startRoutine(allOffAfterWait());
}

// With timeToWait 0.2, a flash at 0 s and another at 0.15 s both go dark at 0.2 s, so the second
// shows for only 0.05 s.
core::Routine carMuzzleFlash::allOffAfterWait() {
    co_await core::WaitForSeconds{timeToWait};
    setEmission(frontLeft, false);
    setEmission(FrontRight, false);
    setEmission(backLeft, false);
    setEmission(backRight, false);
}

void carMuzzleFlash::describe(core::Describe<carMuzzleFlash>& d) {
    d.field("frontLeft", &carMuzzleFlash::frontLeft)
        .field("FrontRight", &carMuzzleFlash::FrontRight)
        .field("backLeft", &carMuzzleFlash::backLeft)
        .field("backRight", &carMuzzleFlash::backRight)
        .field("timeToWait", &carMuzzleFlash::timeToWait)
        .method("flashPositionfrontLeft", &carMuzzleFlash::flashPositionfrontLeft)
        .method("flashPositionFrontRight", &carMuzzleFlash::flashPositionFrontRight)
        .method("flashPositionbackLeft", &carMuzzleFlash::flashPositionbackLeft)
        .method("flashPositionbackRight", &carMuzzleFlash::flashPositionbackRight);
}

DM_REGISTER_COMPONENT(carMuzzleFlash);

// ---- carParticleController -----------------------------------------------------

void carParticleController::OnEnable() {
    Static = this;
    // Flames go out on every enabling, whatever active state they had before.
    SwithchNitrousEffect(false);
}

void carParticleController::SwithchNitrousEffect(bool value) {
    // The flag goes to each listed object in turn; empty entries are passed over.
    for (const auto& flame : ObjectsToEnable) setActiveIfSet(flame, value);
}

void carParticleController::describe(core::Describe<carParticleController>& d) {
    d.field("ObjectsToEnable", &carParticleController::ObjectsToEnable)
        .method("SwithchNitrousEffect", &carParticleController::SwithchNitrousEffect);
}

DM_REGISTER_COMPONENT(carParticleController);
