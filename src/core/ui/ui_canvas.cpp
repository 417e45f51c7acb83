/*
 * Keeps each canvas listed in the world's Ui system exactly while enabled, and registers both
 * component types.
 */
#include "core/ui/ui_canvas.hpp"

#include "core/objects/reflection.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

namespace core {

void Canvas::OnEnable() { world().system<Ui>().add(*this); }
void Canvas::OnDisable() { world().system<Ui>().remove(*this); }

DM_REGISTER_COMPONENT(Canvas);
DM_REGISTER_COMPONENT(CanvasGroup);

}  // namespace core
