#include "legacy/ui_control.hpp"

#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "hud/hud_buttons.hpp"
#include "legacy/bike_camera.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/game_manager.hpp"
#include "legacy/game_mode.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/player_bike_control.hpp"
#include "legacy/ray_pick.hpp"
#include "options/settings_screen.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller.hpp"

#include <algorithm>
#include <string_view>

namespace {

enum class BikeButton { None, PlayAgain, mainmenu, fShare, resume, settings, pauseIngame, NitrousButton, BrakeButton, CameraChangeAngleBtn };

using RideState = UIControl::RideState;

struct NamedButton {
    std::string_view name;
    BikeButton button;
    // A button answers only in the state whose panel holds it, so nothing
    // under the pause or end panel can be pressed.
    RideState answersIn;
};
constexpr NamedButton kButtons[] = {
    {"PlayAgain", BikeButton::PlayAgain, RideState::ended},
    {"mainmenu", BikeButton::mainmenu, RideState::ended},
    {"mainmenu", BikeButton::mainmenu, RideState::paused},
    {"fShare", BikeButton::fShare, RideState::ended},
    {"resume", BikeButton::resume, RideState::paused},
    {"settings", BikeButton::settings, RideState::paused},
    {"pauseIngame", BikeButton::pauseIngame, RideState::riding},
    {"NitrousButton", BikeButton::NitrousButton, RideState::riding},
    {"BrakeButton", BikeButton::BrakeButton, RideState::riding},
    {"CameraChangeAngleBtn", BikeButton::CameraChangeAngleBtn, RideState::riding},
};

BikeButton buttonNamed(const core::GameObject* object, RideState state) {
    if (!object) return BikeButton::None;
    for (const NamedButton& entry : kButtons)
        if (entry.answersIn == state && entry.name == object->name) return entry.button;
    return BikeButton::None;
}

// A mission pauses through its level manager, which holds the pause panel.
GameManager* levelPause() {
    GameManager* manager = GameManager::instance.get();
    return manager && manager->pnPause ? manager : nullptr;
}

constexpr float kLoadingDelay = 0.5f;
// Share of the remaining angle covered in each Update: a needle 50 degrees off moves 0.5 degrees,
// then 0.495.
constexpr float kNeedleEase = 0.01f;
constexpr int kNeedleJitterLow = -3, kNeedleJitterHigh = 2;  // inclusive

// A missing renderer or a list without that state leaves the colour alone: with one colour in the
// list, state 1 fails 1 < 1 and nothing changes.
void show(const core::Ref<core::MeshRenderer>& renderer, const ButtonTextures& textures, size_t state) {
    core::MeshRenderer* target = renderer.get();
    if (target && state < textures.size()) target->color = textures[state];
}

void click() {
    if (SoundController* sound = SoundController::Static.get()) sound->PlayClickSound();
}

}  // namespace

void UIControl::OnEnable() {
    Static = this;
    gameEndedId_ = playerBIKEControl::gameEnded.subscribe([this] { onGameEnd(); });
    // A mission's briefing comes first; its GO! shows the hint.
    if (GameMode::current != GameModes::missions) showTutorial();
}

void UIControl::showTutorial() {
    if (tutorialShown_) return;
    tutorialShown_ = true;
    setActiveIfSet(TutorialParent, true);
}

void UIControl::OnDisable() { playerBIKEControl::gameEnded.unsubscribe(gameEndedId_); }

void UIControl::onGameEnd() {
    setActiveIfSet(pauseMenu, false);
    showHud(false);
}

void UIControl::showHud(bool shown) {
    hudShown_ = shown;
    setActiveIfSet(coinIngameCointainer, shown);
    setActiveIfSet(distanceInGameContainer, shown);
    setActiveIfSet(NitrousUiParent, shown);
    setActiveIfSet(pauseButton, shown);
    for (const auto& part : ridingOnly) setActiveIfSet(part, shown);
}

UIControl::RideState UIControl::rideState() const {
    const GameManager* manager = GameManager::instance.get();
    if (GamePlayController::isGameEnded || (manager && (manager->isOver || manager->isCompleted))) return RideState::ended;
    const GameManager* level = levelPause();
    return (level ? level->isPaused() : pausedHere_) ? RideState::paused : RideState::riding;
}

void UIControl::Update() {
    // The HUD follows the ride, also when a panel's own button (a mission's
    // RESUME) changed it.
    const bool riding = rideState() == RideState::riding;
    if (riding != hudShown_) showHud(riding);
    const core::Input& input = world().input;
    if (input.pointerDown()) pressed(input.pointerPosition());
    if (input.pointerUp()) released(input.pointerPosition());
    backKey();
    if (rideState() == RideState::riding) keyboard();
    turnNeedle();
}

// The back key is acted on when released, as the car's HUD does; a screen
// opened over the pause panel (the settings) takes it first.
void UIControl::backKey() {
    const core::Input& input = world().input;
    const RideState state = rideState();
    if (state == RideState::riding && input.pauseWanted()) {
        pause();
        return;
    }
    if (input.backKeyHeld()) return;
    bool released = false;
    for (core::Key key : kHudBackKeys) released = released || input.getKeyUp(key);
    if (!released) return;
    if (state == RideState::riding) pause();
    else if (state == RideState::paused) resume();
}

void UIControl::pause() {
    if (rideState() != RideState::riding) return;
    if (GameManager* level = levelPause()) {
        level->btn_pause();
    } else {
        pausedHere_ = true;
        world().time.timeScale = 0;
        setActiveIfSet(pauseMenu, true);
    }
    setNitrous(false);
    isBrakesOn = false;
    showHud(false);
}

void UIControl::resume() {
    if (rideState() != RideState::paused) return;
    if (GameManager* level = levelPause()) {
        level->btn_resume();
    } else {
        pausedHere_ = false;
        world().time.timeScale = 1;
        setActiveIfSet(pauseMenu, false);
    }
    showHud(true);
}

void UIControl::openSettings(core::GameObject& button) {
    if (auto* opener = button.GetComponent<options::SettingsOpener>()) opener->Open();
}

// Switching on only raises the gauge's flag and may be refused, so the pressed colour is set here
// and a refused start does not light the button. Switching off also puts isDoubleSpeed back to 1,
// even without a gauge; the released colour is left to the callers.
void UIControl::setNitrous(bool on) {
    NitrousIndicator* gauge = NitrousIndicator::Static.get();
    if (!on) {
        if (gauge) gauge->isNitrousOn = false;
        playerBIKEControl::isDoubleSpeed = 1;
        return;
    }
    // The gauge must hold more than one unit to start.
    if (!gauge || NitrousIndicator::NitrousCount <= 1) return;
    gauge->isNitrousOn = true;
    show(nitrousButtonRenderer, nitrousButton, 1);
}

void UIControl::keyboard() {
    const core::Input& input = world().input;
    if (input.getKeyUp(core::Key::UpArrow) || input.getKeyUp(core::Key::RightControl)) {
        setNitrous(false);
        show(nitrousButtonRenderer, nitrousButton, 0);
    }
    if (input.getKeyDown(core::Key::UpArrow) || input.getKeyDown(core::Key::RightControl)) setNitrous(true);
    if (input.getKeyDown(core::Key::DownArrow) || input.getKeyDown(core::Key::Space)) {
        isBrakesOn = true;
        show(brakeRenderer, brakeButtonTex, 1);
    }
    if (input.getKeyUp(core::Key::DownArrow) || input.getKeyUp(core::Key::Space)) {
        isBrakesOn = false;
        show(brakeRenderer, brakeButtonTex, 0);
    }
}

void UIControl::turnNeedle() {
    core::GameObject* needle = speedoMeterNeedle.get();
    // An empty list must stop here: the clamp below would get an upper bound of -1 under its lower
    // bound of 0, which std::clamp does not allow.
    if (!needle || needleRotations.empty()) return;
    const int index = std::clamp(neddleIndex, 0, static_cast<int>(needleRotations.size()) - 1);
    const float jitter = static_cast<float>(world().random.range(kNeedleJitterLow, kNeedleJitterHigh + 1));
    // An entry of 90 with BIKEIndex 2 and a jitter of -3 aims at 89 degrees. The jitter is drawn
    // anew each time, and the small ease below softens its jumps to a tremble.
    const float angle = needleRotations[static_cast<size_t>(index)] + static_cast<float>(BIKESelection::BIKEIndex) + jitter;
    const core::Quat target = core::euler(0, 0, angle);
    needle->transform.setLocalRotation(glm::slerp(needle->transform.localRotation(), target, kNeedleEase));
}

core::GameObject* UIControl::buttonAt(const core::Vec2& pointer) const { return pickObject(UICamera.get(), pointer, kRayLength); }

void UIControl::pressed(const core::Vec2& pointer) {
    core::GameObject* hit = buttonAt(pointer);
    if (!hit) return;
    click();
    switch (buttonNamed(hit, rideState())) {
        case BikeButton::PlayAgain:
            click();
            if (!buttonRenders.empty()) show(buttonRenders[0], buttonTex, 1);
            break;
        case BikeButton::mainmenu:
            if (buttonRenders.size() > 1) show(buttonRenders[1], buttonTex, 1);
            if (buttonRenders.size() > 4) show(buttonRenders[4], buttonTex, 1);
            break;
        case BikeButton::fShare:
            if (buttonRenders.size() > 2) show(buttonRenders[2], buttonTex, 1);
            break;
        case BikeButton::resume:
            if (buttonRenders.size() > 3) show(buttonRenders[3], buttonTex, 1);
            break;
        case BikeButton::pauseIngame: show(pauseButtonRenderer, pauseButtonTex, 1); break;
        case BikeButton::NitrousButton: setNitrous(true); break;
        case BikeButton::BrakeButton:
            isBrakesOn = true;
            show(brakeRenderer, brakeButtonTex, 1);
            break;
        case BikeButton::CameraChangeAngleBtn: show(CameraChangeAngleRenderer, CameraChangeAngleText, 1); break;
        case BikeButton::settings:
        case BikeButton::None: break;
    }
}

void UIControl::released(const core::Vec2& pointer) {
    show(pauseButtonRenderer, pauseButtonTex, 0);
    show(nitrousButtonRenderer, nitrousButton, 0);
    show(brakeRenderer, brakeButtonTex, 0);
    show(CameraChangeAngleRenderer, CameraChangeAngleText, 0);
    if (buttonRenders.size() > 2) show(buttonRenders[2], buttonTex, 0);
    isBrakesOn = false;

    core::GameObject* hit = buttonAt(pointer);
    switch (buttonNamed(hit, rideState())) {
        case BikeButton::PlayAgain:
            GamePlayController::isGameEnded = false;
            setActiveIfSet(GameEndMenu, false);
            setActiveIfSet(Loading, true);
            invoke("LoadingBg", kLoadingDelay);
            break;
        case BikeButton::mainmenu: world().loadScene("mainMenu"); break;
        case BikeButton::fShare: {
            world().log().info("fb share post");
            auto& device = world().system<core::Device>();
            device.openUrl(device.settings().get("socialPageUrl"));
            break;
        }
        case BikeButton::resume: resume(); break;
        case BikeButton::settings: openSettings(*hit); break;
        case BikeButton::pauseIngame: pause(); break;
        case BikeButton::NitrousButton: setNitrous(false); break;
        case BikeButton::CameraChangeAngleBtn:
            if (BIKECamera* camera = BIKECamera::Static.get()) camera->ChangeCamera();
            break;
        case BikeButton::BrakeButton:
        case BikeButton::None: break;
    }
    for (const auto& renderer : buttonRenders) show(renderer, buttonTex, 0);
}

// Restarts the run by loading the active scene again under its own name. The delayed invoke in
// released() refers to it by the name registered in describe.
void UIControl::LoadingBg() {
    world().loadScene(world().activeScene().name);
    setActiveIfSet(Loading, false);
}

// A close call while the last message still shows earns nothing.
void UIControl::showCoinAwardMessage() {
    // Without a messageParent nothing holds the award back and each call earns points. This class
    // only switches the message on, so the next award waits until something else hides it.
    core::GameObject* message = messageParent.get();
    if (message && message->activeSelf()) return;
    // The text is fixed and has to change together with kCloseCallPoints, which is 10.
    if (core::TextMesh* text = coinMessageText.get()) text->text = "+ 10";
    GamePlayController::collectedCoinsCounts += kCloseCallPoints;
    ++closeCallsEarned;
    setActiveIfSet(messageParent, true);
}

void UIControl::describe(core::Describe<UIControl>& d) {
    using T = UIControl;
    d.field("UICamera", &T::UICamera)
        .field("pauseMenu", &T::pauseMenu)
        .field("GameEndMenu", &T::GameEndMenu)
        .field("coinIngameCointainer", &T::coinIngameCointainer)
        .field("distanceInGameContainer", &T::distanceInGameContainer)
        .field("NitrousUiParent", &T::NitrousUiParent)
        .field("pauseButton", &T::pauseButton)
        .field("buttonTex", &T::buttonTex)
        .field("pauseButtonTex", &T::pauseButtonTex)
        .field("brakeButtonTex", &T::brakeButtonTex)
        .field("nitrousButton", &T::nitrousButton)
        .field("CameraChangeAngleText", &T::CameraChangeAngleText)
        .field("pauseButtonRenderer", &T::pauseButtonRenderer)
        .field("brakeRenderer", &T::brakeRenderer)
        .field("nitrousButtonRenderer", &T::nitrousButtonRenderer)
        .field("CameraChangeAngleRenderer", &T::CameraChangeAngleRenderer)
        .field("buttonRenders", &T::buttonRenders)
        .field("coinMessageText", &T::coinMessageText)
        .field("messageParent", &T::messageParent)
        .field("Loading", &T::Loading)
        .field("NitrousParticle", &T::NitrousParticle)
        .field("TutorialParent", &T::TutorialParent)
        .field("speedoMeterNeedle", &T::speedoMeterNeedle)
        .field("ridingOnly", &T::ridingOnly)
        .field("needleRotations", &T::needleRotations)
        .field("neddleIndex", &T::neddleIndex)
        .method("LoadingBg", &T::LoadingBg)
        .method("showCoinAwardMessage", &T::showCoinAwardMessage);
}

DM_REGISTER_COMPONENT(UIControl);
