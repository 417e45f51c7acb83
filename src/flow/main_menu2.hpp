#pragma once
// The car-era main menu and its credits panel.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

#include <string>

class MainMenu2 : public core::Behaviour {
public:
    core::Ref<core::GameObject> MainMenuParent;
    core::Ref<core::GameObject> CreditsMenuParent;
    // Shown by "Store"; if it is unset, the main menu is hidden all the same.
    core::Ref<core::GameObject> StoreMunuParent;
    core::Ref<core::GameObject> currentequpmentmenu;

    // The settings entry with the address of the maker's page in the app store.
    static constexpr const char* kDeveloperPageSetting = "makerStorePageUrl";

    void Start() override;
    // The comparison is exact, including case.
    void OnButtunClick(std::string ButtonName);

    static void describe(core::Describe<MainMenu2>& d);
};

class CreditsMenu : public core::Behaviour {
public:
    core::Ref<core::GameObject> CreditsMenuParent;
    core::Ref<core::GameObject> MainMenuParent;

    // Reacts to "Back" only.
    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<CreditsMenu>& d);
};
