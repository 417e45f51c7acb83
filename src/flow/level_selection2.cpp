#include "flow/level_selection2.hpp"

#include "core/objects/world.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/panels.hpp"

#include <array>
#include <string_view>

DM_REGISTER_COMPONENT(levelSelection2);

namespace {

// When the click sounds relative to the panel switch.
enum class Click { None, Before, After };

struct Environment {
    std::string_view button;
    std::string_view scene;
    Click click;
};

// Each button keeps its own moment for the click; "Level1" has none.
constexpr std::array<Environment, 5> kEnvironments{{
    {"Level1", "GamePlay", Click::None},
    {"Level2", "cityGameplay", Click::After},
    {"Level3", "NightGameplay", Click::Before},
    {"Level4", "highWayGameplay", Click::After},
    {"Level5", "UrbanGameplay", Click::After},
}};

}  // namespace

// A name without a table row leaves levelName and both panels untouched.
void levelSelection2::OnButtonClick(std::string ButtonName) {
    for (const Environment& environment : kEnvironments) {
        if (environment.button != ButtonName) continue;
        if (environment.click == Click::Before) flow::legacyClick();
        levelName = environment.scene;
        flow::show(ControlSelection);
        flow::hide(LevelSelectionParent);
        if (environment.click == Click::After) flow::legacyClick();
        return;
    }
}

void levelSelection2::describe(core::Describe<levelSelection2>& d) {
    d.field("ControlSelection", &levelSelection2::ControlSelection)
        .field("LevelSelectionParent", &levelSelection2::LevelSelectionParent)
        .method("OnButtonClick", &levelSelection2::OnButtonClick);

}
