#include "core/ui/ui_canvas.hpp"

#include "core/objects/reflection.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

namespace core {

void Canvas::OnEnable() { world().system<Ui>().add(*this); }
void Canvas::OnDisable() { world().system<Ui>().remove(*this); }

DM_REGISTER_COMPONENT(Canvas);
DM_REGISTER_COMPONENT(CanvasGroup);


void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortingOrder", &Canvas::sortingOrder)
        .field("renderMode", &Canvas::renderMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("ignoresSafeArea", &Canvas::ignoresSafeArea)
        .field("followsInterfaceSize", &Canvas::followsInterfaceSize);

}

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
    d.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

}
}  // namespace core
