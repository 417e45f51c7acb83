#include "flow/privacy_policy_controller.hpp"

#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "persistence/keys.hpp"

DM_REGISTER_COMPONENT(PrivacyPolicyController);

void PrivacyPolicyController::Start() {
    if (keys::getInt(world().store(), keys::PolicyAgreed) != 1) return;
    gameObject().SetActive(false);
    loadNextScene();
}

// From build index 0 this asks for scene 1; OnClickContinueButton uses the result to decide
// whether to hide the panel.
bool PrivacyPolicyController::loadNextScene() { return world().loadScene(world().activeScene().buildIndex + 1); }

void PrivacyPolicyController::OnClickContinueButton() {
    const bool leaving = loadNextScene();
    // Stored even if no scene follows.
    keys::setInt(world().store(), keys::PolicyAgreed, 1);
    // With nowhere to go the panel stays, so the player can still quit.
    if (leaving) gameObject().SetActive(false);
}

void PrivacyPolicyController::OnClickQuitButton() { world().system<core::Device>().quit(); }

void PrivacyPolicyController::OnClickPrivayButton() {
    auto& device = world().system<core::Device>();
    device.openUrl(device.settings().get(PrivacyPolicyLink));
}

void PrivacyPolicyController::describe(core::Describe<PrivacyPolicyController>& d) {
    d.method("OnClickContinueButton", &PrivacyPolicyController::OnClickContinueButton)
        .method("OnClickQuitButton", &PrivacyPolicyController::OnClickQuitButton)
        .method("OnClickPrivayButton", &PrivacyPolicyController::OnClickPrivayButton);

}
