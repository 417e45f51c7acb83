#include "zombies/zombie_scene.hpp"

#include "persistence/keys.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace {

using zombie_test::ZombieScene;
using States = SmartZombieController::ZombieStates;
using core::Vec3;

const core::AnimatorParam kAttack{"Attack"};
const core::AnimatorParam kRun{"Run"};

// Compares object addresses, so two places at the same position still count as different.
bool inList(const std::vector<core::Ref<core::GameObject>>& list, const core::GameObject* place) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == place; });
}

// ---- Sides and places ----------------------------------------------------------

TEST(SmartZombieSides, ClaimsAPlaceOfItsWaveAndGivesItBackWithTheCounter) {
    ZombieScene s;
    s.addPlaces(3, 2);
    // A claim needs the side's counter above zero. It is set by hand here because the zombie is
    // made directly and not by the controller's spawning.
    s.controller->numberofzombiesleft = 1;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    EXPECT_TRUE(z->isLeft);
    EXPECT_FALSE(z->isRight);
    ASSERT_TRUE(z->zombiepositionLeft);
    // Three left places less the claimed one. A place is out of the list for as long as a zombie
    // holds it, which keeps a second zombie from claiming it too.
    EXPECT_EQ(ZombiestargetLeft::Avalabletargets.size(), 2u);
    EXPECT_FALSE(inList(ZombiestargetLeft::Avalabletargets, z->zombiepositionLeft.get()));
    EXPECT_NEAR(z->transform().forward().x, 1, 1e-5f);  // faces across the road, +x

    // Saved now because z is gone after the step below; the place itself lives on and can still be
    // compared.
    core::GameObject* claimed = z->zombiepositionLeft.get();
    // Set by hand so that the reset to 0 on leaving can be seen; this zombie never took hold.
    s.vehicle->leftslots = 1;
    s.world.Destroy(&z->gameObject());
    s.world.step();
    ASSERT_EQ(ZombiestargetLeft::Avalabletargets.size(), 3u);
    EXPECT_EQ(ZombiestargetLeft::Avalabletargets.back().get(), claimed);  // back at the end
    EXPECT_EQ(s.controller->numberofzombiesleft, 0);
    EXPECT_EQ(s.vehicle->leftslots, 0);
}

TEST(SmartZombieSides, RightSideLeavesRightslotsAsItIs) {
    ZombieScene s;
    s.addPlaces(0, 2);
    s.controller->numberofzombiesright = 1;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::right);
    EXPECT_TRUE(z->isRight);
    EXPECT_NEAR(z->transform().forward().x, -1, 1e-5f);
    ASSERT_TRUE(z->zombiepositionRight);
    EXPECT_EQ(ZombiestargetRight::Avalabletargets.size(), 1u);
    // The same setup as on the left, where leaving turns the 1 into 0. Here the 1 must still stand
    // afterwards, so the two sides are not mirror images.
    s.vehicle->rightslots = 1;
    s.world.Destroy(&z->gameObject());
    s.world.step();
    EXPECT_EQ(ZombiestargetRight::Avalabletargets.size(), 2u);
    EXPECT_EQ(s.controller->numberofzombiesright, 0);
    EXPECT_EQ(s.vehicle->rightslots, 1);
}

TEST(SmartZombieSides, CounterAtZeroOrAnEmptyListClaimsNothing) {
    ZombieScene s;
    s.addPlaces(2, 0);
    // Counter 0: no claim, nothing put back, yet the counter is lowered when it goes.
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    EXPECT_TRUE(z->isLeft);
    EXPECT_FALSE(z->zombiepositionLeft);
    s.world.Destroy(&z->gameObject());
    s.world.step();
    EXPECT_EQ(ZombiestargetLeft::Avalabletargets.size(), 2u);
    // Lowering does not depend on a claim and has no floor: 0 - 1 gives -1.
    EXPECT_EQ(s.controller->numberofzombiesleft, -1);

    // An empty right list: no claim, and it still walks on.
    s.controller->numberofzombiesright = 2;
    SmartZombieController* r = s.smartZombie(ZombieCreateStates::right);
    EXPECT_TRUE(r->isRight);
    EXPECT_FALSE(r->zombiepositionRight);
    s.world.Destroy(&r->gameObject());
    s.world.step();
    EXPECT_TRUE(ZombiestargetRight::Avalabletargets.empty());
    // The counter alone did not win a place, yet it still drops on leaving: 2 - 1 = 1.
    EXPECT_EQ(s.controller->numberofzombiesright, 1);
}

TEST(SmartZombieSides, MiddleWaveJoinsNoSide) {
    ZombieScene s;
    s.addPlaces(1, 1);
    // Both counters and both lists would allow a claim, so the wave alone keeps this zombie off
    // the sides.
    s.controller->numberofzombiesleft = s.controller->numberofzombiesright = 1;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    EXPECT_FALSE(z->isLeft);
    EXPECT_FALSE(z->isRight);
    EXPECT_TRUE(z->rigidbody->isKinematic);
    EXPECT_TRUE(z->collider->isTrigger);
    s.world.Destroy(&z->gameObject());
    s.world.step();
    EXPECT_EQ(s.controller->numberofzombiesleft, 1);
    EXPECT_EQ(s.controller->numberofzombiesright, 1);
}

TEST(SmartZombieSides, SideIsTheWaveAtFirstRunNotAtSpawn) {
    ZombieScene s;
    s.addPlaces(1, 1);
    s.controller->numberofzombiesleft = 1;  // raised by a left spawn
    s.controller->presentstate = ZombieCreateStates::left;
    // Built by hand because the scene's helper returns a zombie that has already had its first
    // run. Here that run has to wait for the step, so that the wave can change in between.
    core::GameObject* o = s.world.createObject("Late");
    auto* z = o->AddComponent<SmartZombieController>();
    s.controller->presentstate = ZombieCreateStates::right;  // the wave moves on first
    s.world.step();
    EXPECT_TRUE(z->isRight);
    EXPECT_FALSE(z->zombiepositionRight);  // the right counter is 0
    s.world.Destroy(o);
    s.world.step();
    EXPECT_EQ(s.controller->numberofzombiesleft, 1);  // never lowered for it
    // Leaving lowers the side chosen at first run: right goes from 0 to -1, while the left spawn's
    // 1 stays.
    EXPECT_EQ(s.controller->numberofzombiesright, -1);
}

// ---- Walk, run, jump -----------------------------------------------------------

struct ChaseScene : ZombieScene {
    // With the vehicle at the origin, a zombie's x alone gives its distance. The box gives the
    // zombie's ray something to hit, without which no jump would start. One left place and a
    // counter of 1 let a left zombie claim its target.
    ChaseScene() {
        vehicleObject->transform.setPosition({0, 0, 0});
        vehicleObject->AddComponent<core::BoxCollider>()->size = {1, 1, 2};
        addPlaces(1, 0);
        controller->numberofzombiesleft = 1;
    }
};

TEST(SmartZombieChase, WalksRunsThenJumpsTowardsItsPlace) {
    ChaseScene s;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {-25, 0, 0});
    z->moveSpeed = 1;
    z->speed = 3;
    const Vec3 start = z->transform().position();
    s.world.step();
    EXPECT_EQ(z->PresentState, States::walk);
    // One frame at moveSpeed 1 covers 1/60, about 0.0167 units.
    EXPECT_NEAR(z->transform().position().x - start.x, 1.0f / 60, 1e-4f);

    z->transform().setPosition({-15, 0, 0});
    s.world.step();  // 15 < 20
    EXPECT_EQ(z->PresentState, States::run);
    const float before = z->transform().position().x;
    z->transform().setPosition({-11, 0, 0});
    s.world.step();  // 11 < 12 and the ray meets the vehicle
    // The zombie was put at -15, so a greater x shows that it already moved towards the vehicle in
    // the step that switched it to run.
    EXPECT_GT(before, -15);
    EXPECT_EQ(z->PresentState, States::jumpToCar);
    // The step that switches to jumpToCar leaves the run flag set; the next one, the first spent
    // in that state, clears it and hides the health display.
    EXPECT_TRUE(z->ZombieAnim->GetBool(kRun));

    const Vec3 target = z->zombiepositionLeft->transform.position();
    const float gap = glm::distance(z->transform().position(), target);
    s.world.step();
    // The jump goes by speed and not by moveSpeed: 3 units a second is 0.05 a frame, straight
    // towards the claimed place.
    EXPECT_NEAR(glm::distance(z->transform().position(), target), gap - 3.0f / 60, 1e-3f);
    EXPECT_FALSE(z->ZombieAnim->GetBool(kRun));
    EXPECT_FALSE(z->health->activeSelf());
}

// Looking back at the vehicle from beyond its x: a side zombie that has crossed
// past the vehicle never jumps, however close it is.
struct PastCase {
    const char* name;
    ZombieCreateStates side;
    float x;
    float yaw;
};
void PrintTo(const PastCase& c, std::ostream* os) { *os << c.name; }

class SmartZombiePast : public ::testing::TestWithParam<PastCase> {};

TEST_P(SmartZombiePast, NeverJumps) {
    const PastCase& c = GetParam();
    ChaseScene s;
    SmartZombieController* z = s.smartZombie(c.side, {c.x, 0, 0});
    // At 3 units the zombie is well inside the jump range of 12, so distance cannot be what holds
    // it back.
    z->moveSpeed = 0;
    // The yaw turns the zombie to face the vehicle: -x from x = 3, +x from x = -3. With its spawn
    // heading it would look away from the vehicle, and the missing jump would prove less.
    z->transform().setRotation(core::euler(0, c.yaw, 0));
    // Setting run by hand skips the walk stage; with moveSpeed 0 the zombie then keeps its
    // position for all 30 frames.
    z->PresentState = States::run;
    s.world.stepFrames(30);
    EXPECT_EQ(z->PresentState, States::run);
}

INSTANTIATE_TEST_SUITE_P(Sides, SmartZombiePast,
                         ::testing::Values(PastCase{"LeftBeyondGreaterX", ZombieCreateStates::left, 3, -90},
                                           PastCase{"RightBeyondLesserX", ZombieCreateStates::right, -3, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmartZombieChase, RightZombieSeesTheVehicleAndJumps) {
    ChaseScene s;
    // The right-hand mirror of the left chase: 11 is under 12 and the spawn heading, -x, already
    // points at the vehicle.
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::right, {11, 0, 0});
    z->moveSpeed = 0;
    z->PresentState = States::run;
    s.world.step();
    EXPECT_EQ(z->PresentState, States::jumpToCar);
}

TEST(SmartZombieChase, WithoutAPlaceItStaysInJumpToCar) {
    ChaseScene s;
    // The scene's constructor set this to 1. Back at 0, it makes the first run claim no place.
    s.controller->numberofzombiesleft = 0;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {-5, 0, 0});
    z->speed = 3;
    z->PresentState = States::jumpToCar;
    const Vec3 at = z->transform().position();
    // With a target, speed 3 would carry it up to 0.5 units in 10 frames; without one it must not
    // move at all.
    s.world.stepFrames(10);
    EXPECT_EQ(z->PresentState, States::jumpToCar);
    EXPECT_NEAR(glm::distance(z->transform().position(), at), 0, 1e-5f);
}

// ---- Taking hold and nitrous ---------------------------------------------------

struct HoldCase {
    const char* name;
    ZombieCreateStates side;
    // Whether the nitrous boost is on at the moment of the touch.
    bool boost;
    States state;
    int kills;
    int cash;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }


class SmartZombieHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(SmartZombieHold, TouchingAPlaceOfItsSide) {
    const HoldCase& c = GetParam();
    ZombieScene s;
    s.addPlaces(1, 1);
    SmartZombieController* z = s.smartZombie(c.side);
    s.hud->isN2o = c.boost;
    core::GameObject* place = s.places[c.side == ZombieCreateStates::left ? 0 : 1];
    core::Ref<core::GameObject> zombie = &z->gameObject();
    z->OnTriggerEnter(*place->AddComponent<core::BoxCollider>());
    EXPECT_EQ(z->PresentState, c.state);
    EXPECT_EQ(s.hud->inGameKillsCount, c.kills);
    EXPECT_EQ(s.hud->inGameCashCount, c.cash);
    // The grip taps the pad's light motor; a boost's kill only hums the heavy one.
    const auto tapped = [&] {
        const auto& heard = s.world.input.rumble.recorded.commands;
        return std::any_of(heard.begin(), heard.end(), [](const core::MotorCommand& m) { return m.high > 0; });
    };
    if (c.state == States::Attack) {
        EXPECT_TRUE(z->isOnce);
        EXPECT_TRUE(z->rigidbody->isKinematic);
        EXPECT_EQ(z->transform().position(), place->transform.position());
        EXPECT_EQ(s.counters().clings, 1);
        s.world.stepSeconds(3);
        EXPECT_TRUE(zombie);
        EXPECT_TRUE(tapped());
        EXPECT_EQ(s.world.input.rumble.recorded.commands.back(), core::MotorCommand{}) << "a pulse, long over";
    } else {
        s.world.stepSeconds(2.4);
        EXPECT_TRUE(zombie);
        s.world.stepSeconds(0.2);
        EXPECT_FALSE(zombie);  // removed 2.5 s after its death
        EXPECT_FALSE(tapped());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SmartZombieHold,
    ::testing::Values(HoldCase{"LeftHolds", ZombieCreateStates::left, false, States::Attack, 0, 0},
                      HoldCase{"RightHolds", ZombieCreateStates::right, false, States::Attack, 0, 0},
                      HoldCase{"LeftBoostKills", ZombieCreateStates::left, true, States::dead, 1, 15},
                      // The right side's boost death counts nothing.
                      HoldCase{"RightBoostCountsNothing", ZombieCreateStates::right, true, States::dead, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmartZombieHoldRules, OtherSidesPlaceIsIgnoredAndOnlyTheFirstTouchCounts) {
    ZombieScene s;
    s.addPlaces(2, 1);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::right);
    z->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());  // a left place
    EXPECT_EQ(z->PresentState, States::walk);
    // Two left places come first, so index 2 is the right one. The ignored touch before must not
    // have used up the zombie's first hold.
    z->OnTriggerEnter(*s.places[2]->AddComponent<core::BoxCollider>());
    EXPECT_EQ(z->PresentState, States::Attack);
    // A boost started while it clings does not kill it.
    s.hud->isN2o = true;
    z->OnTriggerEnter(*s.places[2]->GetComponent<core::BoxCollider>());
    EXPECT_EQ(z->PresentState, States::Attack);
    EXPECT_EQ(s.hud->inGameKillsCount, 0);
}

TEST(SmartZombieAttack, ClingsToTheVehicleAndDrainsHealthEveryFrame) {
    ZombieScene s;
    s.addPlaces(1, 0);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    // A speed other than 0, so that the attack state can be seen to clear it.
    z->speed = 4;
    z->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    s.world.stepFrames(10);
    EXPECT_EQ(z->transform().parent(), &s.parent->transform);
    EXPECT_EQ(s.vehicle->leftslots, 1);
    EXPECT_EQ(s.vehicle->rightslots, 0);
    EXPECT_EQ(z->speed, 0);
    EXPECT_TRUE(z->collider->isTrigger);
    EXPECT_TRUE(z->health->activeSelf());
    EXPECT_TRUE(z->ZombieAnim->GetBool(kAttack));
    // Ten frames at 0.0005 each take 0.005, leaving 0.995. The touch itself drains nothing, or the
    // sum would not fit.
    EXPECT_NEAR(s.vehicle->health, 1 - 10 * 0.0005f, 1e-5f);
    EXPECT_NEAR(s.driverBar->fillAmount, s.vehicle->health, 1e-6f);
    // It rides along: the vehicle moves, the zombie with it.
    const Vec3 at = z->transform().position();
    s.vehicleObject->transform.translate({0, 0, 5});
    EXPECT_NEAR(z->transform().position().z, at.z + 5, 1e-4f);
}

TEST(SmartZombieAttack, SurvivorRaisesTheSideFlagAgainAfterAnotherIsShot) {
    ZombieScene s;
    s.addPlaces(2, 0);
    SmartZombieController* a = s.smartZombie(ZombieCreateStates::left);
    SmartZombieController* b = s.smartZombie(ZombieCreateStates::left);
    a->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    b->OnTriggerEnter(*s.places[1]->AddComponent<core::BoxCollider>());
    s.world.step();
    // Stored after both zombies were made and still in force for the next bullet, so the gun is
    // not fixed at spawn.
    keys::setInt(s.world.store(), keys::GunIndex, 2);
    a->OnTriggerEnter(s.toucher("Bullets"));
    // The slot works as a flag and not as a count: one death clears it although b still clings.
    // The attack state sets it to 1 in every frame, so b restores it in the next step.
    EXPECT_EQ(s.vehicle->leftslots, 0);
    s.world.step();
    EXPECT_EQ(s.vehicle->leftslots, 1);
}

// ---- Bullets and "Damagecars" --------------------------------------------------

struct GunCase {
    int gunindex;
    int hitsToKill;  // 0: never
};
void PrintTo(const GunCase& c, std::ostream* os) { *os << "gunindex " << c.gunindex; }


class SmartZombieBullets : public ::testing::TestWithParam<GunCase> {};

TEST_P(SmartZombieBullets, HitsNeededByTheStoredGun) {
    const GunCase c = GetParam();
    ZombieScene s;
    s.addPlaces(1, 0);
    keys::setInt(s.world.store(), keys::GunIndex, c.gunindex);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    z->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    s.world.step();
    ASSERT_EQ(s.vehicle->leftslots, 1);
    // Raised by hand although the zombie is on the left: a bullet death clears both slots, unlike
    // simply leaving, which keeps rightslots.
    s.vehicle->rightslots = 1;
    const float healthBefore = s.vehicle->health;
    // Moves the bar away from the vehicle's health, so that a change to one cannot be mistaken for
    // a change to the other.
    s.driverBar->fillAmount = 0.5f;
    core::Collider& bullet = s.toucher("Bullets");
    // Four hits are enough for the slowest gun. Gun 0 takes a quarter of the bar each time: 1,
    // 0.75, 0.5, 0.25, then 0, which kills.
    for (int hit = 1; hit <= 4; ++hit) {
        z->OnTriggerEnter(bullet);
        const bool shouldBeDead = c.hitsToKill != 0 && hit >= c.hitsToKill;
        ASSERT_EQ(z->PresentState == States::dead, shouldBeDead) << "hit " << hit;
        // Stop at the killing hit, because another bullet on a bar at 0 would count a second kill
        // and spoil the totals below.
        if (c.hitsToKill != 0 && hit == c.hitsToKill) break;
    }
    // An index outside 0 to 2 takes nothing from the bar, so the zombie is untouched after all
    // four hits.
    if (c.hitsToKill == 0) {
        EXPECT_FLOAT_EQ(z->healthimage->fillAmount, 1);
        EXPECT_EQ(s.hud->inGameKillsCount, 0);
        return;
    }
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 5);
    EXPECT_EQ(s.counters().kills.bullet, 1);
    EXPECT_EQ(z->transform().parent(), nullptr);  // let go
    EXPECT_EQ(s.vehicle->leftslots, 0);
    EXPECT_EQ(s.vehicle->rightslots, 0);
    // The death adds 0.00005 to the bar's 0.5, while the health behind it keeps its value until
    // something else writes it.
    EXPECT_NEAR(s.driverBar->fillAmount, 0.50005f, 1e-6f);  // only the bar
    EXPECT_EQ(s.vehicle->health, healthBefore);
}

INSTANTIATE_TEST_SUITE_P(Guns, SmartZombieBullets,
                         ::testing::Values(GunCase{0, 4}, GunCase{1, 2}, GunCase{2, 1}, GunCase{3, 0}, GunCase{-1, 0}),
                         [](const auto& info) {
                             // Test names may not hold a minus sign, so -1 becomes gunindexMinus1.
                             return "gunindex" + std::string(info.param.gunindex < 0 ? "Minus" : "") +
                                    std::to_string(std::abs(info.param.gunindex));
                         });

TEST(SmartZombieBulletsRepeat, ADeadZombieAtZeroIsKilledAgainByTheNextBullet) {
    ZombieScene s;
    keys::setInt(s.world.store(), keys::GunIndex, 2);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    core::Collider& bullet = s.toucher("Bullets");
    z->OnTriggerEnter(bullet);
    // No step runs between the two bullets, so the delayed removal cannot take the zombie away and
    // z stays valid. Each kill pays 5, giving 10.
    z->OnTriggerEnter(bullet);
    EXPECT_EQ(s.hud->inGameKillsCount, 2);
    EXPECT_EQ(s.hud->inGameCashCount, 10);
}

TEST(SmartZombieBulletsBlood, SpraysBloodWhereTheBulletIsForAMoment) {
    ZombieScene s;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    z->bloodEffect = zombie_test::prefabNamed(s.world, "fx/blood");
    ASSERT_TRUE(z->bloodEffect);
    // The third argument is the toucher's position, and the blood must appear there and not at the
    // zombie.
    z->OnTriggerEnter(s.toucher("Bullets", "Bullet", {1, 2, 3}));
    core::Ref<core::GameObject> blood = s.world.Find("Blood");
    ASSERT_TRUE(blood);
    EXPECT_EQ(blood->transform.position(), Vec3(1, 2, 3));
    // Five frames last about 0.083 s, which is past the blood's lifetime.
    s.world.stepFrames(5);  // 0.06 s
    EXPECT_FALSE(blood);
}

TEST(SmartZombieDamagecars, HalvesTheBarKillsAtZeroAndKillsAgain) {
    ZombieScene s;
    s.addPlaces(1, 0);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left);
    z->OnTriggerEnter(*s.places[0]->AddComponent<core::BoxCollider>());
    s.world.step();
    // Read after the one clinging step. No step follows, so the attack's own drain stays out of
    // the differences checked below.
    const float health = s.vehicle->health;
    core::Collider& scraper = s.toucher("Damagecars");
    z->OnTriggerEnter(scraper);
    EXPECT_FLOAT_EQ(z->healthimage->fillAmount, 0.5f);
    EXPECT_EQ(z->PresentState, States::Attack);
    // The second half takes the bar from 0.5 to 0, and reaching 0 is what kills. This death pays
    // 15, where a bullet pays 5.
    z->OnTriggerEnter(scraper);
    EXPECT_EQ(z->PresentState, States::dead);
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 15);
    EXPECT_EQ(z->transform().parent(), nullptr);
    EXPECT_NEAR(s.vehicle->health, health - 0.0005f, 1e-6f);
    // Still at 0, which equals 0 again: another kill, another 15, another drain.
    z->OnTriggerEnter(scraper);
    EXPECT_EQ(s.hud->inGameKillsCount, 2);
    EXPECT_EQ(s.hud->inGameCashCount, 30);
    EXPECT_NEAR(s.vehicle->health, health - 0.001f, 1e-6f);
    EXPECT_EQ(s.counters().kills.damagecars, 2);
}

TEST(SmartZombieDamagecars, TagIsMatchedByContainsBulletsToo) {
    ZombieScene s;
    keys::setInt(s.world.store(), keys::GunIndex, 0);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    z->OnTriggerEnter(s.toucher("OldDamagecarsWall"));
    EXPECT_FLOAT_EQ(z->healthimage->fillAmount, 0.5f);
    z->OnTriggerEnter(s.toucher("BulletsHeavy"));
    // Gun 0 takes a quarter from the half left by the first touch: 0.5 - 0.25. A tag match on the
    // whole word would have left the bar at 1.
    EXPECT_FLOAT_EQ(z->healthimage->fillAmount, 0.25f);
}

// ---- Run over and leaving the view ---------------------------------------------

TEST(SmartZombieRunOver, GoesAtOnceLeavesABodyAndCountsFive) {
    ZombieScene s;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    z->DeadZombie = zombie_test::prefabNamed(s.world, "fx/body");
    core::Ref<core::GameObject> zombie = &z->gameObject();
    z->OnTriggerEnter(s.toucher("Untagged", "carTrigger", {0.5f, 0, 7}));
    s.world.step();
    EXPECT_FALSE(zombie);
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 5);
    EXPECT_EQ(s.counters().kills.runOver, 1);
    core::Ref<core::GameObject> body = s.world.Find("Body");
    ASSERT_TRUE(body);
    s.world.stepSeconds(1.0);
    EXPECT_TRUE(body);
    // 1.0 s and 0.15 s make 1.15 s, just past the body's lifetime.
    s.world.stepSeconds(0.15);
    EXPECT_FALSE(body);  // 1.1 s
}

TEST(SmartZombieRunOver, ABulletNamedCarTriggerIsOnlyABullet) {
    ZombieScene s;
    // The weakest gun keeps the bullet itself from killing, so a removal or a kill here could come
    // only from the name.
    keys::setInt(s.world.store(), keys::GunIndex, 0);
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle);
    core::Ref<core::GameObject> zombie = &z->gameObject();
    z->OnTriggerEnter(s.toucher("Bullets", "carTrigger"));
    s.world.step();
    EXPECT_TRUE(zombie);
    EXPECT_EQ(s.hud->inGameKillsCount, 0);
}

TEST(SmartZombieView, RemovedWhenNoCameraSeesIt) {
    ZombieScene s;
    core::GameObject* eye = s.world.createObject("Camera");
    eye->AddComponent<core::Camera>();
    s.addPlaces(1, 0);
    s.controller->numberofzombiesleft = 1;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {0, 0, 10});
    // The renderer makes the zombie something that a camera can see or lose from view.
    z->gameObject().AddComponent<core::MeshRenderer>();
    core::Ref<core::GameObject> zombie = &z->gameObject();
    // Lets the zombie be seen first. At z = 10 it is in front of the camera at the origin; moved
    // to -20 it is behind it.
    s.world.stepFrames(2);
    ASSERT_TRUE(zombie);
    z->transform().setPosition({0, 0, -20});
    s.world.stepFrames(2);
    EXPECT_FALSE(zombie);
    // Leaving by this route gives back what the claim took, as a plain Destroy does: the counter
    // falls from 1 to 0 and the one place returns to its list.
    EXPECT_EQ(s.controller->numberofzombiesleft, 0);
    EXPECT_EQ(ZombiestargetLeft::Avalabletargets.size(), 1u);
}

}  // namespace

// ---- Through the physics step ---------------------------------------------------

namespace {

TEST(SmartZombiePhysics, JumpsIntoItsPlaceAndTakesHoldThroughTheTrigger) {
    ZombieScene s;
    s.addPlaces(1, 0);
    // The place must be a trigger here, because the touch has to come from the physics step and
    // not from a direct call.
    s.places[0]->AddComponent<core::BoxCollider>()->isTrigger = true;
    s.controller->numberofzombiesleft = 1;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::left, {-4, 0, 0});
    // Without a claimed place the jump would have no target and would never reach the trigger.
    ASSERT_EQ(z->zombiepositionLeft.get(), s.places[0]);
    // Speed 6 allows up to 6 units of travel within the second stepped below.
    z->speed = 6;
    z->PresentState = States::jumpToCar;
    s.world.stepSeconds(1);
    EXPECT_EQ(z->PresentState, States::Attack);
    EXPECT_EQ(s.counters().clings, 1);
    EXPECT_EQ(s.vehicle->leftslots, 1);
}

TEST(SmartZombiePhysics, RunOverByTheVehiclesTriggerVolume) {
    ZombieScene s;
    core::GameObject* volume = s.world.createObject("carTrigger", &s.vehicleObject->transform);
    // The volume has its own kinematic body, so it moves with the vehicle's transform and is not
    // pushed by forces.
    volume->AddComponent<core::Rigidbody>()->isKinematic = true;
    volume->AddComponent<core::BoxCollider>()->isTrigger = true;
    SmartZombieController* z = s.smartZombie(ZombieCreateStates::middle, {0, 0, 3});
    core::Ref<core::GameObject> zombie = &z->gameObject();
    // Brings the vehicle, and with it the child volume, onto the zombie at z = 3. The steps after
    // it detect the overlap, deliver the touch and remove the zombie.
    s.vehicleObject->transform.setPosition({0, 0, 3});
    s.world.stepFrames(3);
    EXPECT_FALSE(zombie);
    EXPECT_EQ(s.hud->inGameKillsCount, 1);
    EXPECT_EQ(s.hud->inGameCashCount, 5);
}

}  // namespace
