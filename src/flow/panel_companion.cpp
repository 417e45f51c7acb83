#include "flow/panel_companion.hpp"

#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(PanelCompanion);

namespace {
void setCompanion(const core::Ref<core::GameObject>& companion, bool active) {
    core::GameObject* other = companion.get();
    // An unset companion or one being destroyed is left alone.
    if (other && !other->isDestroying()) other->SetActive(active);
}
}  // namespace

void PanelCompanion::OnEnable() { setCompanion(companion, !whileHidden); }

void PanelCompanion::OnDisable() { setCompanion(companion, whileHidden); }

void PanelCompanion::describe(core::Describe<PanelCompanion>& d) {
    d.field("companion", &PanelCompanion::companion).field("whileHidden", &PanelCompanion::whileHidden);

}
