#pragma once
// The player's vehicle: drives itself forward, steers inside the lanes, holds
// the driver's health, dies on an enemy car, and fires the four guns.
#include "core/animation/animator.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace core {
class GameObject;
}

enum class PlayercarStates { move = 0, dead = 1, none = 2 };
// Indexed by enumerator value, so the order must follow move, dead, none.
constexpr std::array<std::string_view, 3> enumNames(PlayercarStates) { return {"move", "dead", "none"}; }

class playerCarControl : public core::Behaviour {
public:
    float turnSpeed = 0;
    float carSpeed = 0;
    float topSpeedToReach = 0;
    float tilt = 0;
    std::vector<float> limits;
    std::vector<core::Ref<core::GameObject>> wheelObjs;
    float wheelSpeed = 0;
    float steerAngle = 0;
    // Outlives scenes; 1.5 during a nitrous boost.
    static inline float isDoubleSpeed = 1;
    static inline const core::ClassWideReset isDoubleSpeedReset{isDoubleSpeed};
    static inline core::Ref<playerCarControl> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    // Called once the vehicle has died; the HUD sets it to end the run on screen.
    static inline void (*died)() = nullptr;
    static inline const core::ClassWideReset diedReset{died};
    int leftslots = 0;
    int rightslots = 0;
    core::Ref<core::GameObject> camTarget;
    std::vector<core::Ref<core::MeshRenderer>> skid_marks;
    core::Ref<core::Animator> PlayerAnim;
    core::Ref<core::GameObject> parent;
    PlayercarStates presentstate = PlayercarStates::move;
    core::Ref<core::Rigidbody> rigidbody;
    float health = 1;
    float moveHorizontal = 0;
    core::Prefab Bullet1;
    core::Prefab Bullet2;
    core::Ref<core::GameObject> BulletPosition1;
    core::Ref<core::GameObject> BulletPosition2;
    core::Ref<core::GameObject> BulletPosition3;
    core::Ref<core::GameObject> BulletPosition4;
    float lastSparksTime = 0;
    float lastPlaySound = 0;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const core::Collision& collision) override;
    void OnTriggerEnter(core::Collider& other) override;

    void NitroAnimTrigger();
    void Bulletegenerateinposition1();
    void Bulletegenerateinposition2();
    void Bulletegenerateinposition3();
    void Bulletegenerateinposition4();

    static void describe(core::Describe<playerCarControl>& d);

private:
    void drive(float dt);
    void showSkidMarks(bool steering);
    void setZombieFlags();
    void runDeathSequence();
    void fire(const core::Prefab& bullet, const core::Ref<core::GameObject>& muzzle);

    bool limitsReported_ = false;
};
