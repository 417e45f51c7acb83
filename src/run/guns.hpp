/*
 * Declares three components that share no state with one another. A bullet moves itself from
 * Update, while the flash and flame components mostly wait for calls and can be reached through
 * their class-wide Static references.
 */
#pragma once
// Bullets, muzzle flashes and the nitrous flames. Firing itself is an operation
// of the vehicle (playerCarControl).
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/time/routine.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace core {
class GameObject;
}

enum class BulletMove { left = 0, right = 1 };
// Names stand at the index of their enumerator value, so a new side needs its name in the same
// place and a larger array size.
constexpr std::array<std::string_view, 2> enumNames(BulletMove) { return {"left", "right"}; }

// Flies sideways relative to the muzzle it left.
class BulletController : public core::Behaviour {
public:
    // Multiplied by 10 in Update, so this is a tenth of the units covered per second.
    float Speed = 0.5f;
    BulletMove PresentMoveSide = BulletMove::left;

    void Update() override;

    static void describe(core::Describe<BulletController>& d);
};

class carMuzzleFlash : public core::Behaviour {
public:
    core::Ref<core::ParticleSystem> frontLeft;
    core::Ref<core::ParticleSystem> FrontRight;
    core::Ref<core::ParticleSystem> backLeft;
    core::Ref<core::ParticleSystem> backRight;
    // Written by Start, so with several instances the one started last is the one reached here.
    static inline core::Ref<carMuzzleFlash> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    // Seconds from a flash until the routine it started switches all four muzzles off.
    float timeToWait = 0;

    void Start() override;

    void flashPositionfrontLeft();
    void flashPositionFrontRight();
    void flashPositionbackLeft();
    void flashPositionbackRight();

    static void describe(core::Describe<carMuzzleFlash>& d);

private:
    void flash(const core::Ref<core::ParticleSystem>& muzzle);
    core::Routine allOffAfterWait();
};

// The nitrous flames.
class carParticleController : public core::Behaviour {
public:
    std::vector<core::Ref<core::GameObject>> ObjectsToEnable;
    // Written on each enabling, so an instance enabled later takes over from an earlier one.
    static inline core::Ref<carParticleController> Static;
    static inline const core::ClassWideReset StaticReset{Static};

    void OnEnable() override;

    void SwithchNitrousEffect(bool value);

    static void describe(core::Describe<carParticleController>& d);
};
