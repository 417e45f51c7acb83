// The smart zombie's look-ahead ray against the real vehicle and zombie
// templates: a zombie level with any part of the vehicle's body sees it, so
// nothing on the vehicle's sides (the place triggers, the run-over volume)
// stands between the ray and the "Player" collider.
#include "support/test_world.hpp"
#include "zombies/zombie_scene.hpp"

#include "core/objects/game_object.hpp"
#include "core/physics/physics.hpp"
#include "run/game_controller.hpp"
#include "run/player_car_control.hpp"
#include "zombies/smart_zombie_controller.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using States = SmartZombieController::ZombieStates;
using core::Vec3;

// The vehicle and zombie names are bare template names; the test puts "vehicles/" and "zombies/"
// in front, so "max_rig" is looked up as "vehicles/max_rig". The side decides both the wave the
// controller reports and which flank the zombie stands on.
struct SightCase {
    const char* vehicle;
    const char* zombie;
    ZombieCreateStates side;
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.vehicle << " " << c.zombie; }

// Names what a ray of length 3000 meets, for the failure message. gtest evaluates the streamed
// text only when the expectation fails, so passing looks cost no second raycast.
std::string describeHit(core::World& world, const Vec3& from, const Vec3& direction) {
    core::RaycastHit hit;
    if (!world.system<core::Physics>().raycast(from, direction, 3000, hit) || !hit.collider) return "nothing";
    const core::GameObject& o = hit.collider->gameObject();
    return "\"" + o.name + "\" tagged \"" + std::string(core::tagName(o.tagId())) + "\"";
}

class SmartZombieSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(SmartZombieSight, AZombieLevelWithTheBodySeesTheVehicle) {
    const SightCase& c = GetParam();
    testing_support::TestWorld tw;
    core::World& world = *tw;

    core::GameObject* vehicle = world.Instantiate(zombie_test::prefabNamed(world, std::string("vehicles/") + c.vehicle),
                                                  {1, -0.443f, 0}, core::identityQuat());
    ASSERT_NE(vehicle, nullptr);
    // With the controls off and the body kinematic, the vehicle neither drives off nor gets pushed
    // by physics. It stays at z 0, so the z values swept below are also offsets along its body.
    vehicle->GetComponent<playerCarControl>()->setEnabled(false);
    vehicle->GetComponent<core::Rigidbody>()->isKinematic = true;
    const auto* body = vehicle->GetComponent<core::BoxCollider>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(vehicle->compareTag("Player"));

    GameController* controller = world.createObject("Run")->AddComponent<GameController>();
    // The disabled controller cannot move on to another wave by itself. Side and player are filled
    // in before the zombie exists, so its first step already finds them.
    controller->setEnabled(false);
    controller->playerobject = vehicle;
    controller->presentstate = c.side;
    GameController::Static = controller;

    // The side's counter is 0, so it claims no place and stays where it is once it jumps.
    const bool left = c.side == ZombieCreateStates::left;
    // The vehicle stands at x 1, so -3 and 5 both put the zombie 4 units from its centre line.
    const float besideX = left ? -3.0f : 5.0f;
    core::GameObject* zombieObject = world.Instantiate(zombie_test::prefabNamed(world, std::string("zombies/") + c.zombie),
                                                       {besideX, -0.406f, 0}, core::identityQuat());
    ASSERT_NE(zombieObject, nullptr);
    auto* zombie = zombieObject->GetComponent<SmartZombieController>();
    ASSERT_NE(zombie, nullptr);
    // The first step lets the zombie start up and take its side. Its speed is zeroed only
    // afterwards, and from then on it stays at each z the loop gives it.
    world.step();
    zombie->moveSpeed = 0;

    // The sweep stays 0.05 inside both ends of the body. A body 4 long is looked at from z -1.95
    // to just under 1.95 in steps of 0.1, which is about 39 looks.
    const float halfLength = body->size.z / 2;
    int looks = 0;
    for (float z = -halfLength + 0.05f; z < halfLength - 0.05f; z += 0.1f) {
        zombie->transform().setPosition({besideX, -0.406f, z});
        // The previous look left the zombie in jumpToCar. Without going back to run, every later
        // check would pass on that old state instead of on a new ray.
        zombie->PresentState = States::run;
        world.step();
        ++looks;
        const core::GameObject* origin = zombie->RaycastPos.get();
        ASSERT_NE(origin, nullptr);
        EXPECT_EQ(zombie->PresentState, States::jumpToCar)
            << "level with the body at z " << z << " the ray meets "
            << describeHit(world, origin->transform.position(), zombie->transform().forward());
    }
    // Guards against a sweep that proves little: a body shorter than about 2.1 gives 20 looks or
    // fewer, and an empty one would skip the loop and check nothing.
    EXPECT_GT(looks, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, SmartZombieSight,
    ::testing::Values(SightCase{"miltry_car", "smart_worker", ZombieCreateStates::left},
                      SightCase{"miltry_car", "smart_ripper", ZombieCreateStates::right},
                      SightCase{"max_rig", "smart_ripper", ZombieCreateStates::left},
                      SightCase{"max_rig", "smart_worker", ZombieCreateStates::right},
                      SightCase{"vintage_cutlass", "smart_worker", ZombieCreateStates::left},
                      SightCase{"vintage_cutlass", "smart_ripper", ZombieCreateStates::right}),
    [](const auto& info) {
        // gtest wants unique names made of letters, digits and underscores, and the three joined
        // parts give that, for example miltry_car_smart_worker_left.
        return std::string(info.param.vehicle) + "_" + info.param.zombie + "_" +
               (info.param.side == ZombieCreateStates::left ? "left" : "right");
    });

}  // namespace
