#include "app/autoplay.hpp"

#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/world.hpp"
#include "hud/hud_buttons.hpp"
#include "run/game_controller.hpp"
#include "run/input_controller.hpp"
#include "run/player_car_control.hpp"
#include "zombies/normal_zombie_controller.hpp"
#include "zombies/run_stats.hpp"
#include "zombies/smart_zombie_controller.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const core::TagId kEnemyCars = core::internTag("EnemyCars");
// Nine points make eight equal steps: with limits of -1.5 and 1.5 they lie 0.375 apart.
constexpr int kLaneSamples = 9;        // candidate x positions across the lane limits
constexpr float kDefaultLimit = 1.5f;  // when the vehicle has no limits
constexpr float kSteerTime = 0.25f;    // seconds in which the steering wants to close the gap
constexpr float kDeadZone = 0.05f;     // arrow-key steering: close enough
constexpr float kCarBehind = 3;        // an enemy car this far behind still counts
constexpr float kClearanceMargin = 0.2f;
// The scale of these three sets the priorities: no reward or saved distance can outweigh a crash,
// while a zombie is worth a move of up to 10 units (5 / 0.5) if the lane is clear.
constexpr float kCrashCost = 1000;
constexpr float kZombieReward = 5;
constexpr float kMoveCost = 0.5f;
constexpr uint64_t kSeedSalt = 0x9e3779b97f4a7c15ull;  // its own stream, apart from the world's

// The key the HUD binds to a button name.
core::Key keyFor(std::string_view button) {
    for (const HudKeyBinding& binding : kHudKeyBindings)
        if (binding.button == button) return binding.key;
    return core::Key::None;
}

// The strings must match the names in kHudKeyBindings to the character, including the space that
// ends "BottomRight ". A name without a match gives Key::None, which press() drops without a
// message.
const core::Key kFrontLeft = keyFor("Topleft");
const core::Key kBackLeft = keyFor("BottomLeft");
const core::Key kFrontRight = keyFor("TopRight");
const core::Key kBackRight = keyFor("BottomRight ");
const core::Key kNitrous = keyFor("N20");

// Half the width of an object's solid colliders across the road, about its own x.
float halfWidth(const core::GameObject& object, float fallback) {
    const float rootX = object.transform.position().x;
    float half = 0;
    for (const core::Collider* collider : object.GetComponentsInChildren<core::Collider>()) {
        if (collider->isTrigger) continue;
        const core::ColliderShape shape = collider->shape();
        const core::Transform& t = collider->transform();
        const float scale = std::abs(t.lossyScale().x);
        const float extent = shape.kind == core::ColliderShape::Kind::Box ? shape.size.x * 0.5f : shape.radius;
        // The offset from the root counts too, so the result covers the wider side: a box 1.8 wide
        // at scale 1, centred 0.1 off the root, gives 0.1 + 0.9 = 1.0.
        const float centre = t.transformPoint(shape.center).x - rootX;
        half = std::max(half, std::abs(centre) + extent * scale);
    }
    return half > 0 ? half : fallback;
}

bool runInProgress() {
    const GameController* controller = GameController::Static.get();
    return controller && controller->isGameStarted && !controller->isgameOver;
}

}  // namespace

AutoplayDriver::AutoplayDriver(core::World& world, uint64_t seed) : world_(world), random_(seed ^ kSeedSalt) {}

void AutoplayDriver::poll(int64_t frame, std::vector<core::InputEvent>& out) {
    // Releases go out before any new press, so a key pressed again in this poll gets its KeyUp
    // first and counts as a fresh press.
    for (core::Key key : releases_) out.push_back({frame, core::InputEvent::Type::KeyUp, key});
    releases_.clear();

    const playerCarControl* vehicle = playerCarControl::Static.get();
    if (!vehicle || vehicle->presentstate != PlayercarStates::move) {
        // NaN makes steer() level the tilt or let go of a held arrow; without this the last arrow
        // would stay down while the car isn't moving.
        steer(frame, std::numeric_limits<float>::quiet_NaN(), out);
        return;
    }
    steer(frame, steeringTarget(), out);
    if (!runInProgress()) return;
    fire(frame, aimSides(), out);
    boost(frame, out);
}

// A car's colliders never change shape, so its width is measured once.
float AutoplayDriver::cachedHalfWidth(const core::GameObject& object, float fallback) const {
    // The slot fills the high 32 bits and the generation the low ones, so a later object that
    // reuses a slot gets its own entry instead of the old width.
    const uint64_t key = (static_cast<uint64_t>(object.slot()) << 32) | object.generation();
    auto [it, inserted] = halfWidths_.try_emplace(key, 0.0f);
    if (inserted) it->second = halfWidth(object, fallback);
    return it->second;
}

// Picks the x across the road with the least cost: an enemy car ahead in that
// lane costs most, a road zombie there is a reward, and moving costs a little.
float AutoplayDriver::steeringTarget() const {
    const playerCarControl& vehicle = *playerCarControl::Static;
    const core::Vec3 at = vehicle.transform().position();
    const float low = vehicle.limits.size() >= 2 ? vehicle.limits[0] : -kDefaultLimit;
    const float high = vehicle.limits.size() >= 2 ? std::max(vehicle.limits[0], vehicle.limits[1]) : kDefaultLimit;
    const float ownHalf = cachedHalfWidth(vehicle.gameObject(), carHalfWidth * 0.5f);

    std::vector<Car>& cars = cars_;
    cars.clear();
    world_.FindGameObjectsWithTag(kEnemyCars, enemyCars_);
    for (const core::GameObject* car : enemyCars_) {
        const core::Vec3 p = car->transform.position();
        const float ahead = p.z - at.z;
        if (ahead < -kCarBehind || ahead > lookAhead) continue;
        const float clearance = ownHalf + cachedHalfWidth(*car, carHalfWidth * 0.5f) + kClearanceMargin;
        cars.push_back({p.x, clearance, 1 - std::max(ahead, 0.0f) / lookAhead});
    }

    float zombieX = std::numeric_limits<float>::quiet_NaN();
    float nearest = zombieReach;
    for (const NormalZombieController* zombie : runStats(world_).normalZombies) {
        if (zombie->PresentState != NormalZombieController::ZombieStates::walk) continue;
        const core::Vec3 p = zombie->transform().position();
        const float ahead = p.z - at.z;
        if (ahead <= 0 || ahead >= nearest) continue;
        nearest = ahead;
        zombieX = std::clamp(p.x, low, high);
    }

    std::vector<float>& candidates = candidates_;
    candidates.clear();
    for (int i = 0; i < kLaneSamples; ++i)
        candidates.push_back(low + (high - low) * static_cast<float>(i) / (kLaneSamples - 1));
    candidates.push_back(std::clamp(at.x, low, high));
    if (!std::isnan(zombieX)) candidates.push_back(zombieX);

    float best = at.x;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float x : candidates) {
        float cost = kMoveCost * std::abs(x - at.x);
        for (const Car& car : cars)
            if (std::abs(x - car.x) < car.clearance) cost += kCrashCost * (1 + car.closeness);
        if (!std::isnan(zombieX) && std::abs(x - zombieX) < 1e-4f) cost -= kZombieReward;
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

// A side needs the guns while one of its zombies clings, is jumping, or runs close.
AutoplayDriver::Aim AutoplayDriver::aimSides() const {
    using States = SmartZombieController::ZombieStates;
    Aim aim;
    const core::Vec3 at = playerCarControl::Static->transform().position();
    for (const SmartZombieController* zombie : runStats(world_).smartZombies) {
        const bool threat = zombie->PresentState == States::Attack || zombie->PresentState == States::jumpToCar ||
                            (zombie->PresentState == States::run && zombie->distance < threatReach);
        // The flags only decide whether the zombie counts; the side itself comes from its position
        // relative to the car.
        if (!threat || (!zombie->isLeft && !zombie->isRight)) continue;
        if (zombie->transform().position().x < at.x)
            aim.left = true;
        else
            aim.right = true;
    }
    return aim;
}

// NaN: let go of the steering.
void AutoplayDriver::steer(int64_t frame, float targetX, std::vector<core::InputEvent>& out) {
    const playerCarControl* vehicle = playerCarControl::Static.get();
    const InputController* input = InputController::Static.get();
    float command = 0;
    if (vehicle && !std::isnan(targetX)) {
        const float gap = targetX - vehicle->transform().position().x;
        const float lateralSpeed = std::abs(vehicle->steerAngle * vehicle->turnSpeed);
        // Full command until the gap can be closed within kSteerTime, then proportional, which
        // avoids swinging past the target. At a lateral speed of 4, a gap of 0.5 gives 0.5 / (0.25
        // * 4) = 0.5. A speed of zero leaves the command at 0 and avoids the division.
        if (lateralSpeed > 0) command = std::clamp(gap / (kSteerTime * lateralSpeed), -1.0f, 1.0f);
    }
    if (input && input->isButtonMode) {
        // The on-screen button layout steers by the arrow keys.
        const core::Key wanted = command < -kDeadZone ? core::Key::LeftArrow
                                 : command > kDeadZone ? core::Key::RightArrow
                                                       : core::Key::None;
        // Arrow events are sent on a change only; when the direction flips, the old key goes up
        // before the other goes down.
        if (wanted == heldArrow_) return;
        if (heldArrow_ != core::Key::None) out.push_back({frame, core::InputEvent::Type::KeyUp, heldArrow_});
        if (wanted != core::Key::None) out.push_back({frame, core::InputEvent::Type::KeyDown, wanted});
        heldArrow_ = wanted;
        return;
    }
    core::InputEvent tilt{frame, core::InputEvent::Type::Tilt};
    tilt.acceleration = {command, 0, -1};
    out.push_back(tilt);
}

// Alternates the two guns of a side, one press every fireInterval seconds
// whatever the frame rate.
void AutoplayDriver::fire(int64_t frame, const Aim& aim, std::vector<core::InputEvent>& out) {
    const double now = world_.time.unscaledTime;
    // The sides keep separate clocks and can both fire in one poll. Since a side's presses
    // alternate front and back, a single gun gets one about every 0.2 s at the default interval.
    if (aim.left && now - lastLeftShot_ >= fireInterval) {
        press(frame, alternateLeft_ ? kBackLeft : kFrontLeft, out);
        alternateLeft_ = !alternateLeft_;
        lastLeftShot_ = now;
    }
    if (aim.right && now - lastRightShot_ >= fireInterval) {
        press(frame, alternateRight_ ? kBackRight : kFrontRight, out);
        alternateRight_ = !alternateRight_;
        lastRightShot_ = now;
    }
}

void AutoplayDriver::boost(int64_t frame, std::vector<core::InputEvent>& out) {
    const float now = static_cast<float>(world_.time.timeSinceLevelLoad);
    // Below zero means nothing is planned yet. A time beyond the longest gap means the level clock
    // has restarted: a boost planned for 80 with the clock now at 2 exceeds 2 + 25 and is drawn
    // anew, instead of waiting out the old time.
    if (nextBoostAt_ < 0 || nextBoostAt_ > now + maxBoostGap) {
        nextBoostAt_ = now + random_.range(minBoostGap, maxBoostGap);
        return;
    }
    if (now < nextBoostAt_) return;
    press(frame, kNitrous, out);
    nextBoostAt_ = now + random_.range(minBoostGap, maxBoostGap);
}

void AutoplayDriver::press(int64_t frame, core::Key key, std::vector<core::InputEvent>& out) {
    if (key == core::Key::None) return;
    // Down now, up at the start of the next poll, so the key is held between the two.
    out.push_back({frame, core::InputEvent::Type::KeyDown, key});
    releases_.push_back(key);
}
