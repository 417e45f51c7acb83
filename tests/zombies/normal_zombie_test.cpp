/*
 * Checks the zombie that walks straight on: its heading by wave, its two ways of dying and what
 * each one counts. A scene object makes the world, the HUD and the zombie; the tests then call the
 * touch and tap handlers directly instead of waiting for physics or input. A handler sets the
 * state at once and the next world step carries it out, so the state is read before the step and
 * the removal after it.
 */
#include "zombies/zombie_scene.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using zombie_test::ZombieScene;
using States = NormalZombieController::ZombieStates;
using core::Vec3;

const core::AnimatorParam kWalk{"Walk"};
const core::AnimatorParam kDeath{"death"};

struct HeadingCase {
    ZombieCreateStates wave;
    Vec3 forward;
    bool kinematic;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << "wave " << static_cast<int>(c.wave); }


class NormalZombieHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(NormalZombieHeading, TurnsByTheWaveAtFirstRunAndWalks) {
    const HeadingCase c = GetParam();
    ZombieScene s;
    NormalZombieController* z = s.normalZombie(c.wave);
    z->moveSpeed = 2;
    EXPECT_NEAR(glm::distance(z->transform().forward(), c.forward), 0, 1e-5f);
    EXPECT_EQ(z->rigidbody->isKinematic, c.kinematic);
    EXPECT_EQ(z->collider->isTrigger, c.kinematic);
    EXPECT_TRUE(z->ZombieAnim->GetBool(kWalk));
    EXPECT_EQ(z->thisTransform.get(), &z->gameObject());
    const Vec3 at = z->transform().position();
    s.world.stepFrames(30);
    // Speed 2 for 30 frames of 1/60 s is 1 unit along the heading.
    EXPECT_NEAR(glm::distance(z->transform().position(), at + c.forward * 1.0f), 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Waves, NormalZombieHeading,
                         ::testing::Values(HeadingCase{ZombieCreateStates::middle, {0, 0, -1}, true},
                                           HeadingCase{ZombieCreateStates::left, {1, 0, 0}, false},
                                           HeadingCase{ZombieCreateStates::right, {-1, 0, 0}, false}));

TEST(NormalZombieRunOver, CountsAKillAndFiveLeavesABodyAndGoes) {
    ZombieScene s;
    NormalZombieController* z = s.normalZombie(ZombieCreateStates::middle);
    z->DeadZombie = zombie_test::prefabNamed(s.world, "fx/body");
    // The Ref turns false when the object goes, which lets the test see the removal; z must not be
    // used after that step.
    core::Ref<core::GameObject> zombie = &z->gameObject();
    z->OnTriggerEnter(s.toucher("Player", "Vehicle/carTrigger", {0, 0, 19}));
    EXPECT_EQ(z->PresentState, States::dead);
    s.world.step();
    EXPECT_FALSE(zombie);
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 5);
    EXPECT_EQ(s.counters().kills.runOver, 1);
    EXPECT_TRUE(s.world.Find("Body"));
}

TEST(NormalZombieRunOver, OtherTouchesAndBulletsDoNothing) {
    ZombieScene s;
    NormalZombieController* z = s.normalZombie(ZombieCreateStates::middle);
    z->OnTriggerEnter(s.toucher("Bullets"));
    z->OnTriggerEnter(s.toucher("Damagecars", "cartrigger"));  // the name compares case and all
    s.world.step();
    EXPECT_EQ(z->PresentState, States::walk);
    EXPECT_EQ(s.hud->inGameKillsCount, 0);
}

TEST(NormalZombieTap, DiesWithoutCountingStaysAndCanStillBeRunOver) {
    ZombieScene s;
    NormalZombieController* z = s.normalZombie(ZombieCreateStates::middle);
    core::Ref<core::GameObject> zombie = &z->gameObject();
    z->OnMouseDown();
    EXPECT_TRUE(s.tw.capture->contains("dumb zombie is destroyed"));
    EXPECT_EQ(z->PresentState, States::dead);
    s.world.step();
    // One step handles dead: it sets the death flag and moves on to none, a state in which the
    // zombie stays in the world.
    EXPECT_EQ(z->PresentState, States::none);
    EXPECT_TRUE(z->ZombieAnim->GetBool(kDeath));
    const Vec3 at = z->transform().position();
    s.world.stepFrames(10);
    EXPECT_EQ(z->transform().position(), at);  // no longer walks
    z->OnMouseDown();
    s.world.step();
    EXPECT_TRUE(z->ZombieAnim->GetBool(kDeath));
    EXPECT_EQ(s.hud->inGameKillsCount, 0);
    EXPECT_TRUE(zombie);

    // This toucher's tag differs from the run-over test's, yet the kill counts, so the name
    // decides. The 1 kill and 5 cash come from this touch alone, as the taps added none.
    z->OnTriggerEnter(s.toucher("Untagged", "carTrigger"));
    s.world.step();
    EXPECT_FALSE(zombie);
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 5);
}

}  // namespace
