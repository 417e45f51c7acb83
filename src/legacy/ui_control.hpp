#pragma once
// The HUD of the older bike run. Its buttons are objects in the world, seen by
// a camera of their own and hit by a ray from it: pause, resume, play again,
// main menu, share, nitrous, brake and camera angle; plus the close-call bonus
// message and the speedometer needle. A button's two "textures" are its
// released and pressed colours.
#include "core/objects/class_wide.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/text.hpp"

#include <array>
#include <string>
#include <vector>

using ButtonTextures = std::vector<core::Color>;  // [0] released, [1] pressed

class UIControl : public core::Behaviour {
public:
    core::Ref<core::Camera> UICamera;
    core::Ref<core::GameObject> pauseMenu;
    core::Ref<core::GameObject> GameEndMenu;
    core::Ref<core::GameObject> coinIngameCointainer;
    core::Ref<core::GameObject> distanceInGameContainer;
    core::Ref<core::GameObject> NitrousUiParent;
    core::Ref<core::GameObject> pauseButton;
    ButtonTextures buttonTex;
    ButtonTextures pauseButtonTex;
    ButtonTextures brakeButtonTex;
    ButtonTextures nitrousButton;
    ButtonTextures CameraChangeAngleText;
    core::Ref<core::MeshRenderer> pauseButtonRenderer;
    core::Ref<core::MeshRenderer> brakeRenderer;
    core::Ref<core::MeshRenderer> nitrousButtonRenderer;
    core::Ref<core::MeshRenderer> CameraChangeAngleRenderer;
    static inline bool isBrakesOn = false;
    static inline const core::ClassWideReset isBrakesOnReset{isBrakesOn};
    std::vector<core::Ref<core::MeshRenderer>> buttonRenders;
    core::Ref<core::TextMesh> coinMessageText;
    core::Ref<core::GameObject> messageParent;
    core::Ref<core::GameObject> Loading;
    static inline core::Ref<UIControl> Static;
    static inline const core::ClassWideReset StaticReset{Static};
    core::Ref<core::GameObject> NitrousParticle;
    core::Ref<core::GameObject> TutorialParent;
    core::Ref<core::GameObject> speedoMeterNeedle;  // its transform
    // Shown only while riding, hidden with the counters under the pause and end
    // panels: the brake, the speedometer, the camera button.
    std::vector<core::Ref<core::GameObject>> ridingOnly;
    std::vector<float> needleRotations;
    int neddleIndex = 0;
    int closeCallsEarned = 0;

    static constexpr float kRayLength = 500;
    static constexpr int kCloseCallPoints = 10;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void showCoinAwardMessage();
    void LoadingBg();
    void onGameEnd();
    // The tilt hint, whose end starts the ride.
    void showTutorial();
    // The "II" button, the back key and leaving the window: the level manager's
    // pause in a mission, the HUD's own pause panel in a classic run.
    void pause();
    void resume();

    enum class RideState { riding, paused, ended };
    RideState rideState() const;

    static void describe(core::Describe<UIControl>& d);

private:
    core::GameObject* buttonAt(const core::Vec2& pointer) const;
    void pressed(const core::Vec2& pointer);
    void released(const core::Vec2& pointer);
    void keyboard();
    void backKey();
    void turnNeedle();
    void setNitrous(bool on);
    void showHud(bool shown);
    void openSettings(core::GameObject& button);

    int gameEndedId_ = 0;
    bool pausedHere_ = false;
    bool hudShown_ = true;
    bool tutorialShown_ = false;
};
