#pragma once
// --autoplay in a bike run: steers round the traffic ahead, rides through coin
// rows, magnets and zombies, boosts on an open road and brakes when boxed in.
// In the missions it closes the briefing with a tap on its button. Like the
// car's driver it plays through the player's own inputs and is deterministic.
#include "core/input/input.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace core {
class World;
}
class MissionUI;

class BikeAutoplayDriver final : public core::InputSource {
public:
    explicit BikeAutoplayDriver(core::World& world);

    void poll(int64_t frame, std::vector<core::InputEvent>& out) override;

    // Tuning, public so tests can tighten it.
    float lookAhead = 150;      // how far ahead traffic is steered round
    float pickupReach = 90;     // how far ahead a coin, magnet or zombie is aimed at
    float clearance = 3.6f;     // half a car plus half the bike, with a margin
    float boostAbove = 25;      // gauge needed to start a boost
    float openRoad = 220;       // no car this far ahead in the lane: boost
    float brakeWithin = 45;     // a car this close in the lane with nowhere to go: brake

private:
    struct Threat {
        float x, ahead;
    };
    void tapBriefing(int64_t frame, std::vector<core::InputEvent>& out);
    float steeringTarget(const core::Vec3& at, const std::vector<Threat>& cars, float low, float high) const;
    bool laneBlocked(float x, const std::vector<Threat>& cars, float within) const;
    void hold(int64_t frame, core::Key key, bool wanted, bool& held, std::vector<core::InputEvent>& out);

    core::World& world_;
    bool boosting_ = false;
    bool braking_ = false;
    std::optional<core::Vec2> releaseAt_;
    int64_t nextTapFrame_ = 0;
    core::Ref<MissionUI> briefing_;
    size_t briefingScene_ = 0;
};
