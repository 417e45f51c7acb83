#pragma once
// Developer screenshot keys: a numbered PNG of the running game at the portrait
// reference resolution. Live only in a development build, so a player's stray
// key never resizes the window or fills the data folder.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

#include <string>

class takeScreenShot : public core::Behaviour {
public:
    std::string resolution;

    void Update() override;

    static void describe(core::Describe<takeScreenShot>& d);
};

class takeScreenShot2 : public core::Behaviour {
public:
    std::string resolution;

    void Update() override;
    // Switches to 640 × 1136 and captures at factor times the screen size.
    void screenShot(int factor);

    static void describe(core::Describe<takeScreenShot2>& d);
};

// The shared steps: switch, name from the reported size and "number", capture, count.
void takeNumberedScreenshot(core::World& world, std::string& resolution, int factor);
