#pragma once
// The consent gate of the first scene: a stored consent passes straight on to
// the next scene of the build list; otherwise the panel waits for the player.
#include "core/objects/component.hpp"

class PrivacyPolicyController : public core::Behaviour {
public:
    // The settings entry that holds the privacy page's address.
    static constexpr const char* PrivacyPolicyLink = "privacyPageUrl";

    void Start() override;

    void OnClickContinueButton();
    void OnClickQuitButton();
    void OnClickPrivayButton();

    static void describe(core::Describe<PrivacyPolicyController>& d);

private:
    bool loadNextScene();
};
