/*
 * Fills the two class-wide lists of places, one for each side, from the scene's tags. Enabling a
 * component replaces its whole list, so a place claimed earlier is listed as free again if the
 * lookup still finds it.
 */
#include "zombies/zombie_targets.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

namespace {

const core::TagId kLeftPlace = core::internTag("ZombiePositionLeft");
const core::TagId kRightPlace = core::internTag("ZombiePositionRight");

// Active places only, in the order the scene lookup returns them.
std::vector<core::Ref<core::GameObject>> placesTagged(const core::World& world, core::TagId tag) {
    std::vector<core::Ref<core::GameObject>> places;
    // Stored as Ref, not as the raw pointers the lookup returns.
    for (core::GameObject* place : world.FindGameObjectsWithTag(tag)) places.emplace_back(place);
    return places;
}

}  // namespace

void ZombiestargetLeft::OnEnable() { Avalabletargets = placesTagged(world(), kLeftPlace); }

void ZombiestargetRight::OnEnable() { Avalabletargets = placesTagged(world(), kRightPlace); }

DM_REGISTER_COMPONENT(ZombiestargetLeft);
DM_REGISTER_COMPONENT(ZombiestargetRight);
