#pragma once
// The kit's calls from a menu screen whose own component does not make them:
// the banner when the screen first runs, the splash ad on every GUI pass and
// an ad sequence when the screen is first shown. Placed by the scene data.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class MenuAds : public core::Behaviour {
public:
    bool showBanner = false;
    bool showSplash = false;
    int sequence = -1;  // none

    void Start() override;
    void OnGUI() override;

    static void describe(core::Describe<MenuAds>& d);
};
