#pragma once
// The zombie that walks down the middle of the road and dies when run over.
#include "core/animation/animator.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/physics/physics.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"

#include <array>
#include <string_view>

namespace core {
class GameObject;
}

class NormalZombieController : public core::Behaviour {
public:
    // Nested: the smart zombie has its own, different ZombieStates.
    enum class ZombieStates { walk = 0, dead = 1, none = 2 };
    friend constexpr std::array<std::string_view, 3> enumNames(ZombieStates) { return {"walk", "dead", "none"}; }

    float moveSpeed = 0;
    core::Ref<core::GameObject> thistrans;
    core::Ref<core::Rigidbody> rigidbody;
    core::Ref<core::Animator> ZombieAnim;
    core::Ref<core::Collider> collider;
    core::Prefab DeadZombie;
    ZombieStates PresentState = ZombieStates::walk;
    core::Ref<core::GameObject> thisTransform;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(core::Collider& other) override;
    void OnMouseDown() override;
    void OnDisable() override;

    static void describe(core::Describe<NormalZombieController>& d);
};
