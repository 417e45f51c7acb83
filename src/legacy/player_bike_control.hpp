#pragma once
// The bike of the older run: rides forward on its own, gathering speed, steers
// by tilt or the arrow keys within the road, brakes, boosts, collects coins and
// magnets, knocks down the zombies on the road and crashes into traffic.
#include "core/objects/class_wide.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/physics/physics.hpp"

#include <functional>
#include <utility>
#include <vector>

class coinControl;

// A list of handlers called with no arguments; subscribers keep the id to leave again.
class Notification {
public:
    int subscribe(std::function<void()> handler);
    void unsubscribe(int id);
    // Calls a copy of the list, so a handler may leave while it runs.
    void raise() const;
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, std::function<void()>>> handlers_;
    int nextId_ = 1;
};

class playerBIKEControl : public core::Behaviour {
public:
    float forwardSpeed = 36;   // units per second at the start
    float topSpeed = 54;       // what the speed creeps up to
    float speedRamp = 0.4f;    // units per second gained each second
    float steerSpeed = 22;     // sideways units per second at full tilt
    float leanAngle = 18;      // degrees of lean at full sideways speed
    std::vector<float> limits;  // smallest and largest x of the road
    float magnetSeconds = 5;   // a magnet pickup before the store's upgrades
    core::Ref<core::GameObject> bodyModel;  // leans with the steering
    std::vector<core::Ref<core::GameObject>> wheels;
    float wheelSpin = 900;     // degrees per second at the start speed
    core::Vec3 halfSize{0.65f, 1.8f, 2.7f};  // the body, for the overlap with traffic

    // Raised once when the bike hits traffic, after isGameEnded is set.
    static inline Notification gameEnded;
    static inline const core::ClassWideReset gameEndedReset{gameEnded};
    static inline float isDoubleSpeed = 1;
    static inline const core::ClassWideReset isDoubleSpeedReset{isDoubleSpeed};
    static inline core::Vec3 thisPosition{0};
    static inline const core::ClassWideReset thisPositionReset{thisPosition};
    static inline core::Ref<playerBIKEControl> Static;
    static inline const core::ClassWideReset StaticReset{Static};

    bool crashed = false;
    int coinsCollected = 0;
    int zombiesHit = 0;
    float magnetUntil = 0;     // time since the scene loaded when the magnet ends

    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const core::Collision& collision) override;
    void OnTriggerEnter(core::Collider& other) override;

    void StopMagnet();

    static void describe(core::Describe<playerBIKEControl>& d);

private:
    void ride(float dt);
    void crash();
    bool overlapsTraffic();
    void collectCoin(coinControl& coin);
    float steering() const;

    core::Ref<core::Rigidbody> body_;
    float sideways_ = 0;
};

