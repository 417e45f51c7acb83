#pragma once
// The mode choice on the main menu. The menu itself is the car-era flow, so
// it sets the car mode when it starts; the two other modes open their menus.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

#include <string>

class ModeChoice : public core::Behaviour {
public:
    void Start() override;

    // "BikeMode" opens the bike-era menu, "MissionsMode" the missions' menu.
    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<ModeChoice>& d);
};
