#include "flow/control_selection.hpp"

#include "core/objects/assets.hpp"
#include "core/objects/world.hpp"
#include "flow/loading.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/panels.hpp"
#include "persistence/keys.hpp"

DM_REGISTER_COMPONENT(ControlSelection);

namespace {
constexpr int kTiltLayout = 1;
constexpr int kButtonLayout = 2;
}  // namespace

void ControlSelection::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "TiltLayout") {
        chooseLayout(kTiltLayout);
    } else if (ButtonName == "ButtonLayout") {
        chooseLayout(kButtonLayout);
    } else if (ButtonName == "Back") {
        flow::click();
        flow::hide(ControlSelectionParent);
        flow::show(EquipmentMenu);
    }
}

void ControlSelection::chooseLayout(int layout) {
    flow::click();
    // A loading bar towards a scene that is not there would never end.
    if (!loadingCanStart()) return;
    flow::show(LoadingMenuParent);
    flow::hide(ControlSelectionParent);
    flow::hide(TotalCoinsParent);
    // Reached only after the check, so a refused choice leaves the stored layout as it was.
    keys::setInt(world().store(), keys::Control, layout);
}

// Asks the Loading component for its own target, so the scene checked here is the one its Start
// will request.
bool ControlSelection::loadingCanStart() const {
    const core::GameObject* panel = LoadingMenuParent.get();
    const Loading* loading = panel ? panel->GetComponentInChildren<Loading>(true) : nullptr;
    // Without an autoloading Loading there is no load to wait for, hence nothing to check.
    if (!loading || !loading->autoload) return true;
    const std::string& scene = loading->targetScene();
    if (world().assets().sceneIndex(scene) >= 0) return true;
    world().log().errorf("ControlSelection: scene '{}' is not in the build list; staying on this panel", scene);
    return false;
}

void ControlSelection::describe(core::Describe<ControlSelection>& d) {
    d.field("LoadingMenuParent", &ControlSelection::LoadingMenuParent)
        .field("ControlSelectionParent", &ControlSelection::ControlSelectionParent)
        .field("TotalCoinsParent", &ControlSelection::TotalCoinsParent)
        .field("EquipmentMenu", &ControlSelection::EquipmentMenu)
        .method("OnButtonClick", &ControlSelection::OnButtonClick);

}
