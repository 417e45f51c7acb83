#include "app/bike_autoplay.hpp"

#include "core/objects/world.hpp"
#include "core/ui/ui_system.hpp"
#include "legacy/coin_control.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/level_manager.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/player_bike_control.hpp"
#include "legacy/road_zombie.hpp"
#include "legacy/traffic_car.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kLaneSamples = 11;
constexpr float kSteerTime = 0.2f;  // seconds in which the steering wants to close the gap
constexpr float kCrashCost = 1000;
constexpr float kPickupReward = 6;
constexpr float kMoveCost = 0.3f;
constexpr float kPickupWidth = 1.6f;
constexpr float kBehind = 14;  // a car beside the bike still counts
constexpr int64_t kTapRetryFrames = 30;
constexpr float kCrossingReach = 40;

}  // namespace

BikeAutoplayDriver::BikeAutoplayDriver(core::World& world) : world_(world) {}

void BikeAutoplayDriver::poll(int64_t frame, std::vector<core::InputEvent>& out) {
    tapBriefing(frame, out);
    const playerBIKEControl* bike = playerBIKEControl::Static.get();
    const GamePlayController* run = GamePlayController::Static.get();
    if (!bike || bike->crashed || !run || !run->isStarted() || GamePlayController::isGameEnded) {
        hold(frame, core::Key::UpArrow, false, boosting_, out);
        hold(frame, core::Key::DownArrow, false, braking_, out);
        return;
    }
    const core::Vec3 at = bike->transform().position();
    const float low = bike->limits.size() >= 2 ? bike->limits[0] : at.x;
    const float high = bike->limits.size() >= 2 ? std::max(bike->limits[0], bike->limits[1]) : at.x;

    std::vector<Threat> cars;
    for (const auto& entry : trafficCar::live) {
        const trafficCar* car = entry.get();
        if (!car || !car->gameObject().activeInHierarchy()) continue;
        const core::Vec3 p = car->transform().position();
        if (p.z - at.z > -kBehind && p.z - at.z < lookAhead) cars.push_back({p.x, p.z - at.z});
    }
    const float target = steeringTarget(at, cars, low, high);
    const float command = std::clamp((target - at.x) / (kSteerTime * std::max(1.0f, bike->steerSpeed)), -1.0f, 1.0f);
    core::InputEvent tilt{frame, core::InputEvent::Type::Tilt};
    tilt.acceleration = {command * 0.5f, 0, -1};  // the bike reads twice the tilt
    out.push_back(tilt);

    const bool blockedNear = laneBlocked(at.x, cars, brakeWithin) && laneBlocked(target, cars, brakeWithin);
    const float gauge = NitrousIndicator::NitrousCount;
    const bool open = !laneBlocked(at.x, cars, openRoad);
    hold(frame, core::Key::UpArrow, !blockedNear && open && (boosting_ ? gauge > 2 : gauge > boostAbove), boosting_, out);
    hold(frame, core::Key::DownArrow, blockedNear, braking_, out);
}

// The missions' briefing waits for a tap on its button: pressed in one frame,
// released in the next, and tried again now and then while the briefing shows.
void BikeAutoplayDriver::tapBriefing(int64_t frame, std::vector<core::InputEvent>& out) {
    if (releaseAt_) {
        out.push_back({frame, core::InputEvent::Type::PointerUp, core::Key::None, *releaseAt_});
        releaseAt_.reset();
        return;
    }
    // Looked up again only when the scene has changed.
    if (briefingScene_ != world_.scenesLoaded().size()) {
        briefingScene_ = world_.scenesLoaded().size();
        briefing_ = world_.FindObjectOfType<MissionUI>();
    }
    const MissionUI* briefing = briefing_.get();
    const core::GameObject* panel = briefing ? briefing->panelMission.get() : nullptr;
    if (!panel || !panel->activeInHierarchy() || frame < nextTapFrame_) return;
    const core::Transform* go = panel->transform.find("Go");
    const auto corners = go ? world_.system<core::Ui>().screenCorners(go->gameObject()) : std::nullopt;
    if (!corners) return;
    const core::Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
    out.push_back({frame, core::InputEvent::Type::PointerDown, core::Key::None, centre});
    releaseAt_ = centre;
    nextTapFrame_ = frame + kTapRetryFrames;
}

bool BikeAutoplayDriver::laneBlocked(float x, const std::vector<Threat>& cars, float within) const {
    return std::any_of(cars.begin(), cars.end(),
                       [&](const Threat& car) { return car.ahead < within && std::abs(car.x - x) < clearance; });
}

// The x with the least cost: a car ahead in that lane costs most (more the
// nearer it is), a pickup there is a reward, and moving costs a little.
float BikeAutoplayDriver::steeringTarget(const core::Vec3& at, const std::vector<Threat>& cars, float low, float high) const {
    std::vector<float> candidates;
    for (int i = 0; i < kLaneSamples; ++i) candidates.push_back(low + (high - low) * static_cast<float>(i) / (kLaneSamples - 1));
    candidates.push_back(std::clamp(at.x, low, high));

    std::vector<Threat> pickups;
    const auto consider = [&](const core::Vec3& p) {
        const float ahead = p.z - at.z;
        if (ahead > 0 && ahead < pickupReach) pickups.push_back({std::clamp(p.x, low, high), ahead});
    };
    for (const auto& entry : coinControl::live)
        if (const coinControl* coin = entry.get(); coin && !coin->collected) consider(coin->transform().position());
    for (const auto& entry : RoadZombie::live)
        if (const RoadZombie* zombie = entry.get(); zombie && !zombie->knockedDown) consider(zombie->transform().position());
    for (const Threat& pickup : pickups) candidates.push_back(pickup.x);

    float best = at.x;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float x : candidates) {
        float cost = kMoveCost * std::abs(x - at.x);
        for (const Threat& car : cars) {
            // Crossing over a car close ahead or beside is as bad as riding into it.
            const bool crosses = car.ahead < kCrossingReach && (x - car.x) * (at.x - car.x) < 0;
            if (crosses || std::abs(x - car.x) < clearance) cost += kCrashCost * (2 - std::max(car.ahead, 0.0f) / lookAhead);
        }
        for (const Threat& pickup : pickups)
            if (std::abs(x - pickup.x) < kPickupWidth) cost -= kPickupReward * (1 - pickup.ahead / pickupReach);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

void BikeAutoplayDriver::hold(int64_t frame, core::Key key, bool wanted, bool& held, std::vector<core::InputEvent>& out) {
    if (wanted == held) return;
    out.push_back({frame, wanted ? core::InputEvent::Type::KeyDown : core::InputEvent::Type::KeyUp, key});
    held = wanted;
}
