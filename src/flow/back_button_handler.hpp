#pragma once
// The back key of the menus: one step back through a list of panel pairs, or
// out of the game when the back button is hidden (the first panel).
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"

#include <vector>

struct ActivateAndDeactivateMenu {
    core::Ref<core::GameObject> DeactivateMenu;
    core::Ref<core::GameObject> ActivateMenu;
    bool isDisable = false;
};

template <>
struct core::FieldCodec<ActivateAndDeactivateMenu> {
    static bool read(const Json& j, ActivateAndDeactivateMenu& out, LoadContext& ctx);
};

class BackButtonHandler : public core::Behaviour {
public:
    std::vector<ActivateAndDeactivateMenu> MenusCombinations;
    core::Ref<core::GameObject> backButton;

    void Update() override;
    // One pass over the records in order; a menu that an earlier record has
    // just shown is stepped back from as well, as the data expects.
    void Action();

    static void describe(core::Describe<BackButtonHandler>& d);
};
