#include "legacy/player_bike_control.hpp"

#include "core/objects/world.hpp"
#include "core/store/settings_store.hpp"
#include "legacy/coin_control.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/road_zombie.hpp"
#include "legacy/traffic_car.hpp"
#include "legacy/ui_control.hpp"
#include "persistence/keys.hpp"
#include "run/pad_rumble.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller.hpp"
#include "zombies/tag_contains.hpp"

#include <algorithm>
#include <cmath>

namespace {

const TagContains kTraffic("trafficCar");
const TagContains kZombie("Zombie");
constexpr float kNitrousPerCoin = 0.3f;
constexpr int kMagnetLevels = 4;
constexpr int kNeedleRiding = 0, kNeedleBraking = 1, kNeedleNitrous = 2;

SoundController* legacySound() { return SoundController::Static.get(); }

}  // namespace

// ---- Notification ----------------------------------------------------------------

int Notification::subscribe(std::function<void()> handler) {
    // Ids count up and are not reused, so an old id cannot remove a later subscriber.
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
}

void Notification::unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void Notification::raise() const {
    // Because of the copy, a handler removed during the round is still called in it, and one added
    // waits for the next.
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers) handler();
}

// ---- playerBIKEControl -----------------------------------------------------------

void playerBIKEControl::OnEnable() {
    Static = this;
    // The factor is class-wide, so without this a boost left by an earlier bike would carry over.
    isDoubleSpeed = 1;
    body_ = gameObject().GetComponent<core::Rigidbody>();
    thisPosition = transform().position();
}

void playerBIKEControl::Update() {
    thisPosition = transform().position();
    const float now = static_cast<float>(world().time.timeSinceLevelLoad);
    // Stands before the crash check so that a magnet still runs out after a crash.
    if (coinControl::isONMagetPower && now >= magnetUntil) StopMagnet();
    if (crashed) return;

    const bool nitrous = NitrousIndicator::Static && NitrousIndicator::Static->isNitrousOn;
    if (UIControl* hud = UIControl::Static.get()) {
        hud->neddleIndex = nitrous ? kNeedleNitrous : UIControl::isBrakesOn ? kNeedleBraking : kNeedleRiding;
        setActiveIfSet(hud->NitrousParticle, nitrous);
    }
    // wheelSpin is the rate at topSpeed without a boost: 36 of 54 units per second turns the
    // wheels at 600 of 900 degrees per second. The lower bound of 1 avoids dividing by zero.
    const float spin = wheelSpin * (forwardSpeed / std::max(1.0f, topSpeed)) * isDoubleSpeed * world().time.deltaTime;
    for (const auto& wheel : wheels)
        if (core::GameObject* w = wheel.get()) w->transform.rotate(core::kRight, spin);
    // The lean follows the steering: 11 of 22 sideways units per second gives half of leanAngle, 9
    // degrees.
    if (core::GameObject* model = bodyModel.get())
        model->transform.setLocalRotation(core::euler(0, 0, -sideways_ / std::max(1.0f, steerSpeed) * leanAngle));
}

// Tilt steers; the arrow keys (or A/D) win while held.
float playerBIKEControl::steering() const {
    const core::Input& input = world().input;
    const float keys = input.horizontalAxis();
    // Tilt is doubled, so a reading of 0.5 already steers fully.
    return std::clamp(keys != 0 ? keys : input.acceleration().x * 2, -1.0f, 1.0f);
}

void playerBIKEControl::FixedUpdate() {
    core::Rigidbody* body = body_.get();
    if (!body) return;
    const GamePlayController* run = GamePlayController::Static.get();
    if (crashed || GamePlayController::isGameEnded || !run || !run->isStarted()) {
        body->setVelocity(core::Vec3{0});
        sideways_ = 0;
        return;
    }
    ride(world().time.deltaTime);
    // A contact is only reported when it begins; a bike already inside a car
    // (caught up with it slowly, or pushed into it) crashes all the same.
    if (overlapsTraffic()) crash();
}

bool playerBIKEControl::overlapsTraffic() {
    const core::Vec3 at = transform().position();
    for (const auto& entry : trafficCar::live) {
        trafficCar* car = entry.get();
        if (!car) continue;
        const core::Vec3 d = car->transform().position() - at;
        if (std::abs(d.x) < halfSize.x + car->halfSize.x && std::abs(d.z) < halfSize.z + car->halfSize.z) {
            car->StopCar();
            return true;
        }
    }
    return false;
}

// Needs a live body, which FixedUpdate has checked.
void playerBIKEControl::ride(float dt) {
    core::Rigidbody& body = *body_.get();
    // At 0.4 per second the climb from 36 to 54 takes 45 seconds. It goes on while braking,
    // because the brake and the boost scale only this step's velocity, not forwardSpeed; a boost
    // can therefore exceed topSpeed, as 54 * 1.8 = 97.2.
    forwardSpeed = std::min(topSpeed, forwardSpeed + speedRamp * dt);
    float forward = forwardSpeed * isDoubleSpeed;
    if (UIControl::isBrakesOn) forward *= 0.5f;
    sideways_ = steering() * steerSpeed;
    body.setVelocity({sideways_, 0, forward});
    core::Vec3 position = body.position();
    // With fewer than two limits x stays free. The inner max keeps the bounds in order, which
    // std::clamp requires; a reversed pair pins the bike to limits[0].
    if (limits.size() >= 2) position.x = std::clamp(position.x, limits[0], std::max(limits[0], limits[1]));
    body.setPosition(position);
    // Undoes any turn a contact gave the body; the visible lean belongs to bodyModel.
    body.setRotation(core::identityQuat());
}

void playerBIKEControl::OnCollisionEnter(const core::Collision& collision) {
    if (collision.collider && kTraffic(collision.collider->gameObject().tagId())) {
        if (trafficCar* car = collision.collider->gameObject().GetComponentInParent<trafficCar>()) car->StopCar();
        crash();
    }
}

void playerBIKEControl::OnTriggerEnter(core::Collider& other) {
    core::GameObject& object = other.gameObject();
    if (kTraffic(object.tagId())) {
        crash();
        return;
    }
    if (coinControl* coin = object.GetComponent<coinControl>()) {
        collectCoin(*coin);
        return;
    }
    if (!kZombie(object.tagId()) || crashed) return;
    RoadZombie* zombie = object.GetComponentInParent<RoadZombie>();
    // A zombie already down is not counted again when another contact comes in.
    if (zombie && zombie->knockedDown) return;
    ++GamePlayController::collectedCoinsCounts;
    ++zombiesHit;
    if (zombie) zombie->knockDown(forwardSpeed * isDoubleSpeed);
}

void playerBIKEControl::collectCoin(coinControl& coin) {
    if (coin.collected || crashed) return;
    // Marked before the object is destroyed, so a second contact cannot count the same coin twice.
    coin.collected = true;
    if (coin.isMagnet) {
        // A store edited by hand past the four upgrades gets the most the store sells.
        const int level = std::clamp(keys::getInt(world().store(), keys::MagnetCount), 0, kMagnetLevels);
        // With 5 base seconds and 3 upgrades the magnet ends 8 seconds after the pickup. A further
        // magnet restarts the time instead of adding to it.
        magnetUntil = static_cast<float>(world().time.timeSinceLevelLoad) + magnetSeconds + static_cast<float>(level);
        coinControl::isONMagetPower = true;
        if (SoundController* sound = legacySound()) sound->PlayPowerPickUp();
    } else {
        ++coinsCollected;
        NitrousIndicator::addNitrous(kNitrousPerCoin);
        if (SoundController* sound = legacySound()) sound->playCoinHit();
    }
    world().Destroy(&coin.gameObject());
}

void playerBIKEControl::StopMagnet() { coinControl::isONMagetPower = false; }

// Once only: the first car ends the run, later contacts change nothing.
void playerBIKEControl::crash() {
    if (crashed) return;
    crashed = true;
    GamePlayController::isGameEnded = true;
    if (NitrousIndicator* gauge = NitrousIndicator::Static.get()) gauge->isNitrousOn = false;
    isDoubleSpeed = 1;
    if (core::Rigidbody* body = body_.get()) body->setVelocity(core::Vec3{0});
    if (SoundController* sound = legacySound()) sound->PlayBIKECrashSound();
    world().input.rumble.play(kCrashRumble);
    if (core::GameObject* model = bodyModel.get()) model->transform.setLocalRotation(core::euler(0, 25, 70));
    gameEnded.raise();
}

void playerBIKEControl::describe(core::Describe<playerBIKEControl>& d) {
    using T = playerBIKEControl;
    d.field("forwardSpeed", &T::forwardSpeed)
        .field("topSpeed", &T::topSpeed)
        .field("speedRamp", &T::speedRamp)
        .field("steerSpeed", &T::steerSpeed)
        .field("leanAngle", &T::leanAngle)
        .field("limits", &T::limits)
        .field("magnetSeconds", &T::magnetSeconds)
        .field("bodyModel", &T::bodyModel)
        .field("wheels", &T::wheels)
        .field("wheelSpin", &T::wheelSpin)
        .field("halfSize", &T::halfSize)
        .method("StopMagnet", &T::StopMagnet);
}

DM_REGISTER_COMPONENT(playerBIKEControl);
