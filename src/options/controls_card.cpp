#include "options/controls_card.hpp"

#include "core/input/input.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <array>

namespace options {

DM_REGISTER_COMPONENT(ControlsCard);

namespace {
// Acted on when released, as the pause panel underneath would, so the release never reaches it.
constexpr std::array kBackKeys{core::Key::Escape, core::Key::PadB, core::Key::PadBack};
}  // namespace

void ControlsCard::describe(core::Describe<ControlsCard>& d) {
    d.field("returnTo", &ControlsCard::returnTo).method("Close", &ControlsCard::Close);
}

void ControlsCard::Start() {
    // The back key closes this card, not the pause panel under it.
    world().input.holdBackKey(true);
    holdsBackKey_ = true;
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(false);
}

void ControlsCard::Update() {
    const core::Input& input = world().input;
    if (std::any_of(kBackKeys.begin(), kBackKeys.end(), [&](core::Key k) { return input.getKeyUp(k); })) Close();
}

void ControlsCard::OnDestroy() {
    if (holdsBackKey_) world().input.holdBackKey(false);
    if (core::GameObject* panel = returnTo.get()) panel->SetActive(true);
}

void ControlsCard::Close() {
    if (closing_) return;
    closing_ = true;
    world().Destroy(&gameObject());
}

}  // namespace options
