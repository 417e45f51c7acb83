/*
 * Provides the shared fixture: tests set parameters on the animator, step the world and read a
 * part's rotation through the angle helpers. The parameter names are gathered here so that the
 * tests use the same ones.
 */
#pragma once
// An object with an Animator and child parts to pose, for the animator and
// rig tests.
#include "support/test_world.hpp"

#include "core/animation/animator.hpp"
#include "core/objects/game_object.hpp"

#include <gtest/gtest.h>

namespace testing_support {

struct AnimatorScene : ::testing::Test {
    // Must stay first: root and animator are created from it.
    TestWorld world;
    core::GameObject* root = world->createObject("Actor");
    core::Animator* animator = root->AddComponent<core::Animator>();

    // Without a parent the part hangs directly under root.
    core::GameObject* part(const char* name, core::GameObject* parent = nullptr) {
        return world->createObject(name, &(parent ? parent : root)->transform);
    }
    static float angleX(core::GameObject* go) { return signedAngle(go->transform.localEulerAngles().x); }
    static float angleZ(core::GameObject* go) { return signedAngle(go->transform.localEulerAngles().z); }
    // Turns 350 into -10, so poses compare directly with negative rig angles.
    static float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

    const core::AnimatorParam kWalk{"Walk"}, kRun{"Run"}, kDeath{"death"}, kLeft{"Left"}, kRight{"Right"},
        kNitro{"Nitro"}, kDead{"Dead"}, kIdle{"Idle"};
};

}  // namespace testing_support
