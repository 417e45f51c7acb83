/*
 * Ends the object's life from the visibility callback, without a delay.
 */
#include "zombies/destroyer.hpp"

#include "core/objects/world.hpp"

void Destroyer::OnBecameInvisible() { world().Destroy(&gameObject()); }

DM_REGISTER_COMPONENT(Destroyer);
