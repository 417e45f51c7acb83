#include "legacy/mode_choice.hpp"

#include "core/objects/world.hpp"
#include "flow/menu_sounds.hpp"
#include "legacy/game_mode.hpp"

void ModeChoice::Start() { GameMode::current = GameModes::car; }

void ModeChoice::OnButtonClick(std::string ButtonName) {
    struct Choice {
        const char* button;
        GameModes mode;
        const char* scene;
    };
    // Each row ties a button to its mode and scene, so they cannot drift apart.
    static constexpr Choice kChoices[] = {{"BikeMode", GameModes::bike, "BikeMenu"},
                                          {"MissionsMode", GameModes::missions, "MissionsMenu"}};
    for (const Choice& choice : kChoices) {
        if (ButtonName != choice.button) continue;
        flow::click();
        // A menu that cannot load leaves the player on this one, in the car mode.
        if (world().loadScene(choice.scene)) GameMode::current = choice.mode;
        return;
    }
}

DM_REGISTER_COMPONENT(ModeChoice);

void ModeChoice::describe(core::Describe<ModeChoice>& d) {
 d.method("OnButtonClick", &ModeChoice::OnButtonClick); 
}
