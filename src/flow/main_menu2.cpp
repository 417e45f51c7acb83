#include "flow/main_menu2.hpp"

#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "flow/menu_sounds.hpp"
#include "flow/panels.hpp"

DM_REGISTER_COMPONENT(MainMenu2);
DM_REGISTER_COMPONENT(CreditsMenu);

// Returns the world to normal speed in case its time scale was left at another value.
void MainMenu2::Start() { world().time.timeScale = 1; }

void MainMenu2::OnButtunClick(std::string ButtonName) {
    if (ButtonName == "Play") {
        flow::click();
        flow::hide(MainMenuParent);
        flow::show(currentequpmentmenu);
    } else if (ButtonName == "More" || ButtonName == "Review") {
        auto& device = world().system<core::Device>();
        // Both buttons open the same address, looked up at the click.
        device.openUrl(device.settings().get(kDeveloperPageSetting));
        flow::click();
    } else if (ButtonName == "Credits") {
        flow::click();
        flow::hide(MainMenuParent);
        flow::show(CreditsMenuParent);
    } else if (ButtonName == "Exit") {
        flow::click();
        world().system<core::Device>().quit();
    } else if (ButtonName == "Store") {
        flow::show(StoreMunuParent);
        flow::hide(MainMenuParent);
        flow::click();
    }
}

void CreditsMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName != "Back") return;
    flow::hide(CreditsMenuParent);
    flow::show(MainMenuParent);
    // This is the older controller's click, while MainMenu2 plays the car-era one.
    flow::legacyClick();
}

void MainMenu2::describe(core::Describe<MainMenu2>& d) {
    d.field("MainMenuParent", &MainMenu2::MainMenuParent)
        .field("CreditsMenuParent", &MainMenu2::CreditsMenuParent)
        .field("StoreMunuParent", &MainMenu2::StoreMunuParent)
        .field("currentequpmentmenu", &MainMenu2::currentequpmentmenu)
        .method("OnButtunClick", &MainMenu2::OnButtunClick);

}

void CreditsMenu::describe(core::Describe<CreditsMenu>& d) {
    d.field("CreditsMenuParent", &CreditsMenu::CreditsMenuParent)
        .field("MainMenuParent", &CreditsMenu::MainMenuParent)
        .method("OnButtonClick", &CreditsMenu::OnButtonClick);

}
