#pragma once
// The bike-era menu of environments: 3D objects tapped through a ray from the
// menu's camera. A release on an environment records its scene and shows the
// spinner that loads it; "BACK" returns to the bike choice.
#include "core/math/math.hpp"
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/time/routine.hpp"

#include <string>
#include <string_view>

class levelSelection : public core::Behaviour {
public:
    core::Ref<core::GameObject> hit;  // what the last ray hit
    core::Ref<core::Camera> uiCamera;
    static inline std::string levelName;
    static inline const core::ClassWideReset levelNameReset{levelName};
    core::Ref<core::GameObject> BIKESelection;
    core::Ref<core::GameObject> LadingSpin;

    static constexpr float kRayLength = 500;

    void Update() override;

    // The scene an environment object stands for; empty for any other name.
    static std::string_view sceneOf(std::string_view objectName);

    static void describe(core::Describe<levelSelection>& d);

private:
    void pressed(const core::Vec2& pointer);
    void released(const core::Vec2& pointer);
};

// The spinner of the bike-era menu: turns, and a second after it is shown
// loads the environment the menu recorded.
class LoadingSpin : public core::Behaviour {
public:
    core::Vec3 rotationDirection{0, 0, -180};  // degrees per second about each axis

    void Start() override;
    void Update() override;

    static void describe(core::Describe<LoadingSpin>& d);

private:
    core::Routine loadAfterASecond();
};

// The spinner of the bridge before a mission: a second after it starts it
// loads "GamePlay".
class LoadingRotation : public core::Behaviour {
public:
    core::Ref<core::GameObject> LoadinBg;

    void Start() override;
    void Update() override;
    void gameplay();

    static void describe(core::Describe<LoadingRotation>& d);
};
