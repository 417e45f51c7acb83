#pragma once
// --autoplay: a driver that plays a run through the player's own inputs (tilt,
// keys), so everything it does goes through the same paths as a person's play.
// It steers around enemy cars ahead, runs over the zombies in the road, fires
// the guns on the side where a zombie clings or is about to jump, and boosts
// now and then. Deterministic for a given seed.
#include "core/input/input.hpp"
#include "core/math/random.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace core {
class GameObject;
class World;
}

class AutoplayDriver final : public core::InputSource {
public:
    AutoplayDriver(core::World& world, uint64_t seed);

    void poll(int64_t frame, std::vector<core::InputEvent>& out) override;

    // Tuning, public so tests can tighten it.
    float lookAhead = 45;        // how far ahead an enemy car is steered around
    float carHalfWidth = 0.9f;   // enemy car half width plus our own, for clearance
    float zombieReach = 25;      // how far ahead a road zombie is aimed at
    float threatReach = 14;      // a side zombie this close is about to jump
    double fireInterval = 0.1;   // seconds between presses of one gun
    float minBoostGap = 12;      // seconds between boosts, at least …
    float maxBoostGap = 25;      // … and at most

private:
    struct Aim {
        bool left = false;
        bool right = false;
    };
    struct Car {
        float x, clearance, closeness;
    };
    float steeringTarget() const;
    float cachedHalfWidth(const core::GameObject& object, float fallback) const;
    Aim aimSides() const;
    void steer(int64_t frame, float targetX, std::vector<core::InputEvent>& out);
    void fire(int64_t frame, const Aim& aim, std::vector<core::InputEvent>& out);
    void boost(int64_t frame, std::vector<core::InputEvent>& out);
    void press(int64_t frame, core::Key key, std::vector<core::InputEvent>& out);

    core::World& world_;
    core::Random random_;
    std::vector<core::Key> releases_;  // pressed last frame, released this one
    core::Key heldArrow_ = core::Key::None;
    mutable std::unordered_map<uint64_t, float> halfWidths_;  // by object handle
    // Kept between frames, so driving allocates nothing in a steady frame.
    mutable std::vector<core::GameObject*> enemyCars_;
    mutable std::vector<Car> cars_;
    mutable std::vector<float> candidates_;
    double lastLeftShot_ = -1000;
    double lastRightShot_ = -1000;
    bool alternateLeft_ = false;
    bool alternateRight_ = false;
    float nextBoostAt_ = -1;
};
