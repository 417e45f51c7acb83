#include "flow/back_button_handler.hpp"

#include "core/objects/load_context.hpp"
#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "flow/panels.hpp"

#include <algorithm>
#include <array>
#include <string_view>

DM_REGISTER_COMPONENT(BackButtonHandler);

// An absent key leaves its field unchanged, while an unknown key fails the read, so a misspelt
// name is reported instead of ignored.
bool core::FieldCodec<ActivateAndDeactivateMenu>::read(const Json& j, ActivateAndDeactivateMenu& out,
                                                       LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected {\"DeactivateMenu\", \"ActivateMenu\", \"isDisable\"}");
    static constexpr std::array<std::string_view, 3> kKeys{"DeactivateMenu", "ActivateMenu", "isDisable"};
    for (const auto& [key, value] : j.items())
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
            return ctx.fail("unknown record field \"" + key + "\"");
    auto readIf = [&](const char* key, auto& field) {
        return !j.contains(key) || FieldCodec<std::decay_t<decltype(field)>>::read(j[key], field, ctx);
    };
    return readIf("DeactivateMenu", out.DeactivateMenu) && readIf("ActivateMenu", out.ActivateMenu) &&
           readIf("isDisable", out.isDisable);
}

void BackButtonHandler::Update() {
    // A screen opened over the menus (the settings) takes the key first.
    if (world().input.backKeyHeld() || !world().input.backPressed()) return;
    if (flow::isShown(backButton)) Action();
    else world().system<core::Device>().quit();
}

// With records C to B and then B to A, one press on C ends at A; in the opposite order it stops at
// B.
void BackButtonHandler::Action() {
    for (const ActivateAndDeactivateMenu& step : MenusCombinations) {
        if (!flow::isShown(step.DeactivateMenu)) continue;
        flow::show(step.ActivateMenu);
        flow::hide(step.DeactivateMenu);
        // Once this is hidden, the next back press quits unless something shows it again.
        if (step.isDisable) flow::hide(backButton);
    }
}

void BackButtonHandler::describe(core::Describe<BackButtonHandler>& d) {
    d.field("MenusCombinations", &BackButtonHandler::MenusCombinations)
        .field("backButton", &BackButtonHandler::backButton)
        .method("Action", &BackButtonHandler::Action);

}
