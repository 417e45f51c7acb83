#include "zombies/destroyer.hpp"

#include "core/world.hpp"

void Destroyer::OnBecameInvisible() { world().Destroy(&gameObject()); }

DM_REGISTER_COMPONENT(Destroyer);
