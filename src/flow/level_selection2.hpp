#pragma once
// The car-era environment choice: each button records a gameplay scene and
// moves on to the steering choice. The loading panel takes the recorded scene.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

#include <string>

class levelSelection2 : public core::Behaviour {
public:
    // Empty until the player picks an environment in this run of the game.
    static inline std::string levelName;
    static inline const core::ClassWideReset levelNameReset{levelName};
    core::Ref<core::GameObject> ControlSelection;
    core::Ref<core::GameObject> LevelSelectionParent;

    void OnButtonClick(std::string ButtonName);

    static void describe(core::Describe<levelSelection2>& d);
};
