/*
 * Declares a zombie as a state machine driven by engine callbacks. PresentState holds the current
 * phase, and there are separate private steps for walking, running, jumping and attacking, each
 * given the frame time in dt. Contacts have their own handlers, most of which take the collider
 * that was touched. The references, the side flags and the state are plain public members, so code
 * outside the class can change them between two callbacks.
 */
#pragma once
// The zombie that runs at the vehicle from the roadside, jumps onto a free place
// on its side and drains the driver's health until it is shot or scraped off.
#include "core/animation/animator.hpp"
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"
#include "core/ui/ui_image.hpp"

#include <array>
#include <string_view>

namespace core {
class GameObject;
}

class SmartZombieController : public core::Behaviour {
public:
    // Nested: the normal zombie has its own, different ZombieStates.
    enum class ZombieStates { walk = 0, jumpToCar = 1, Attack = 2, dead = 3, none = 4, run = 5 };
    // The names stand in the order of the enum's values, with run last at 5. A new state needs its
    // name at the matching index and a larger array. As a friend defined inside the class, the
    // function is found only through an argument of type ZombieStates.
    friend constexpr std::array<std::string_view, 6> enumNames(ZombieStates) {
        return {"walk", "jumpToCar", "Attack", "dead", "none", "run"};
    }

    float speed = 0;
    float moveSpeed = 0;
    core::Ref<core::GameObject> zombiepositionLeft;
    core::Ref<core::GameObject> zombiepositionRight;
    core::Ref<core::GameObject> thistrans;
    core::Ref<core::Rigidbody> rigidbody;
    core::Ref<core::Animator> ZombieAnim;
    core::Ref<core::Collider> collider;
    bool isRight = false;
    bool isLeft = false;
    core::Ref<core::GameObject> PlayerTransform;
    core::Prefab bloodEffect;
    core::Ref<core::GameObject> RaycastPos;
    core::Ref<core::GameObject> health;
    core::Ref<core::Image> healthimage;
    // A new instance starts in walk, which is also the value 0.
    ZombieStates PresentState = ZombieStates::walk;
    core::Prefab DeadZombie;
    float distance = 0;
    bool isOnce = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(core::Collider& other) override;
    void OnBecameInvisible() override;
    void OnDisable() override;

    static void describe(core::Describe<SmartZombieController>& d);

private:
    void joinSide();
    void walkStep(float dt);
    void runStep(float dt);
    void jumpStep(float dt);
    void attackStep(float dt);
    bool seesVehicleAhead();
    void takeHold(core::GameObject& place);
    void touchPlace(core::Collider& other);
    void touchDamagecars();
    void touchBullet(core::Collider& other);
    void runOver(core::Collider& other);
    void dieWithCash(int cash);
    void letGo();
    void showHealthBar(bool shown);
    void setAnim(const core::AnimatorParam& parameter, bool value);
};
