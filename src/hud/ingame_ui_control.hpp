#pragma once
// The heads-up display of a run: counters, health bar, the on-screen buttons,
// the nitrous boost and the hand-over to the score card when the vehicle dies.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/text.hpp"

#include <string>

namespace core {
// Declared but not defined here: a file that works on the image itself must include its
// definition.
class Image;
}

// An opaque declaration is enough to pass HudButton by value, because a scoped enum without a
// stated type is an int underneath.
enum class HudButton;

class Tovik_IngameUiControl : public core::Behaviour {
public:
    core::Ref<core::GameObject> ResumeMenuParent;
    core::Ref<core::GameObject> GameEndMenuParent;
    core::Ref<core::GameObject> HudMenu;
    int inGameKillsCount = 0;
    int inGameCashCount = 0;
    // Being a described field, this can be set from outside by name; 2 is just the value a new
    // object starts with.
    int inGameNitrousCount = 2;
    int inGameDistance = 0;
    core::Ref<core::Text> cashCountText;
    core::Ref<core::Text> ZombiekillsText;
    core::Ref<core::Text> ZombiekillsTextfinal;
    core::Ref<core::Text> ScoreText;
    core::Ref<core::Text> distanceCountText;
    core::Ref<core::Text> bestDistancecount;
    // Holds one reference, so a second HUD that stored itself here would replace the first.
    static inline core::Ref<Tovik_IngameUiControl> Static;
    // Has to stay below Static, which its initializer names.
    static inline const core::ClassWideReset StaticReset{Static};
    bool isN2o = false;
    core::Ref<core::Text> nitrousCount_ForButtonMode;
    core::Ref<core::Text> nitrousCount_ForAccelarationMode;
    core::Ref<core::Image> playerhealthimage;
    bool doOnce = false;
    float distanceCount = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void OnButtonClick(std::string ButtonName);
    void DecreasePlayerHealth();
    // A clinging zombie's drain over one frame of `deltaTime` scaled seconds.
    void DrainPlayerHealth(float deltaTime);
    void bootupN2OSpeed();
    void DisableN2oSpeed();
    void GameEnd();
    void lateActiveGameEndMenu();

    static void describe(core::Describe<Tovik_IngameUiControl>& d);

private:
    void readNitrousCharges();
    void showBestDistance();
    void refreshCounters(bool runStarted);
    void handleBackKey(bool runOver);
    void handleDesktopControls();
    void press(HudButton button);
    void pause();
    void loseHealth(float amount);
    void openSocialPage();
    void resume();
    void pressNitrous();
};
