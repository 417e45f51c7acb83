#pragma once
// The two not-enough-coins messages: one shared by the vehicle and gun
// selectors, one of the nitrous store. Closing one returns the player to the
// panel (and display models) it was opened from, which the opener records in
// `returnTo`; a message that only hid itself would leave an empty screen.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"

#include <string>
#include <vector>

namespace garage {
using Models = std::vector<core::Ref<core::GameObject>>;
}

class UnsufficentCoinsForPlayerselection : public core::Behaviour {
public:
    core::Ref<core::GameObject> UnsufficentCoinsForPlayerselectionMenu;
    garage::Models returnTo;

    // Shows the message; "ok" will show `back` again.
    void open(garage::Models back);
    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<UnsufficentCoinsForPlayerselection>& d);
};

class UnsufficentCoinsMenu : public core::Behaviour {
public:
    core::Ref<core::GameObject> UnsufficentMenu;
    garage::Models returnTo;

    void open(garage::Models back);
    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<UnsufficentCoinsMenu>& d);
};
