#include "legacy/ui_control.hpp"

#include "core/objects/world.hpp"
#include "core/engine/device.hpp"
#include "legacy/bike_camera.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/game_play_controller.hpp"
#include "legacy/nitrous_indicator.hpp"
#include "legacy/player_bike_control.hpp"
#include "legacy/ray_pick.hpp"
#include "run/scene_refs.hpp"
#include "sound/sound_controller.hpp"

#include <algorithm>
#include <string_view>

namespace {

enum class HudButton { None, PlayAgain, mainmenu, fShare, resume, pauseIngame, NitrousButton, BrakeButton, CameraChangeAngleBtn };

struct NamedButton {
    std::string_view name;
    HudButton button;
};
constexpr NamedButton kButtons[] = {
    {"PlayAgain", HudButton::PlayAgain},     {"mainmenu", HudButton::mainmenu},
    {"fShare", HudButton::fShare},           {"resume", HudButton::resume},
    {"pauseIngame", HudButton::pauseIngame}, {"NitrousButton", HudButton::NitrousButton},
    {"BrakeButton", HudButton::BrakeButton}, {"CameraChangeAngleBtn", HudButton::CameraChangeAngleBtn},
};

HudButton buttonNamed(const core::GameObject* object) {
    if (!object) return HudButton::None;
    for (const NamedButton& entry : kButtons)
        if (entry.name == object->name) return entry.button;
    return HudButton::None;
}

constexpr float kLoadingDelay = 0.5f;
constexpr float kNeedleEase = 0.01f;
constexpr int kNeedleJitterLow = -3, kNeedleJitterHigh = 2;  // inclusive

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
    setActiveIfSet(TutorialParent, true);
}

void UIControl::OnDisable() { playerBIKEControl::gameEnded.unsubscribe(gameEndedId_); }

void UIControl::onGameEnd() {
    setActiveIfSet(pauseMenu, false);
    showHud(false);
}

void UIControl::showHud(bool shown) {
    setActiveIfSet(coinIngameCointainer, shown);
    setActiveIfSet(distanceInGameContainer, shown);
    setActiveIfSet(NitrousUiParent, shown);
    setActiveIfSet(pauseButton, shown);
}

void UIControl::Update() {
    const core::Input& input = world().input;
    if (input.pointerDown()) pressed(input.pointerPosition());
    if (input.pointerUp()) released(input.pointerPosition());
    keyboard();
    turnNeedle();
}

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
    if (input.getKeyUp(core::Key::UpArrow)) {
        setNitrous(false);
        show(nitrousButtonRenderer, nitrousButton, 0);
    }
    if (input.getKeyDown(core::Key::UpArrow)) setNitrous(true);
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
    if (!needle || needleRotations.empty()) return;
    const int index = std::clamp(neddleIndex, 0, static_cast<int>(needleRotations.size()) - 1);
    const float jitter = static_cast<float>(world().random.range(kNeedleJitterLow, kNeedleJitterHigh + 1));
    const float angle = needleRotations[static_cast<size_t>(index)] + static_cast<float>(BIKESelection::BIKEIndex) + jitter;
    const core::Quat target = core::euler(0, 0, angle);
    needle->transform.setLocalRotation(glm::slerp(needle->transform.localRotation(), target, kNeedleEase));
}

core::GameObject* UIControl::buttonAt(const core::Vec2& pointer) const { return pickObject(UICamera.get(), pointer, kRayLength); }

void UIControl::pressed(const core::Vec2& pointer) {
    core::GameObject* hit = buttonAt(pointer);
    if (!hit) return;
    click();
    switch (buttonNamed(hit)) {
        case HudButton::PlayAgain:
            click();
            if (!buttonRenders.empty()) show(buttonRenders[0], buttonTex, 1);
            break;
        case HudButton::mainmenu:
            if (buttonRenders.size() > 1) show(buttonRenders[1], buttonTex, 1);
            if (buttonRenders.size() > 4) show(buttonRenders[4], buttonTex, 1);
            break;
        case HudButton::fShare:
            if (buttonRenders.size() > 2) show(buttonRenders[2], buttonTex, 1);
            break;
        case HudButton::resume:
            if (buttonRenders.size() > 3) show(buttonRenders[3], buttonTex, 1);
            break;
        case HudButton::pauseIngame: show(pauseButtonRenderer, pauseButtonTex, 1); break;
        case HudButton::NitrousButton: setNitrous(true); break;
        case HudButton::BrakeButton:
            isBrakesOn = true;
            show(brakeRenderer, brakeButtonTex, 1);
            break;
        case HudButton::CameraChangeAngleBtn: show(CameraChangeAngleRenderer, CameraChangeAngleText, 1); break;
        case HudButton::None: break;
    }
}

void UIControl::released(const core::Vec2& pointer) {
    show(pauseButtonRenderer, pauseButtonTex, 0);
    show(nitrousButtonRenderer, nitrousButton, 0);
    show(brakeRenderer, brakeButtonTex, 0);
    show(CameraChangeAngleRenderer, CameraChangeAngleText, 0);
    if (buttonRenders.size() > 2) show(buttonRenders[2], buttonTex, 0);
    isBrakesOn = false;

    switch (buttonNamed(buttonAt(pointer))) {
        case HudButton::PlayAgain:
            GamePlayController::isGameEnded = false;
            setActiveIfSet(GameEndMenu, false);
            setActiveIfSet(Loading, true);
            invoke("LoadingBg", kLoadingDelay);
            break;
        case HudButton::mainmenu: world().loadScene("mainMenu"); break;
        case HudButton::fShare: {
            world().log().info("fb share post");
            auto& device = world().system<core::Device>();
            device.openUrl(device.settings().get("socialPageUrl"));
            break;
        }
        case HudButton::resume:
            world().time.timeScale = 1;
            setActiveIfSet(pauseButton, true);
            setActiveIfSet(pauseMenu, false);
            setActiveIfSet(coinIngameCointainer, true);
            setActiveIfSet(distanceInGameContainer, true);
            setActiveIfSet(NitrousUiParent, true);
            break;
        case HudButton::pauseIngame:
            world().time.timeScale = 0;
            setActiveIfSet(pauseMenu, true);
            showHud(false);
            break;
        case HudButton::NitrousButton: setNitrous(false); break;
        case HudButton::CameraChangeAngleBtn:
            if (BIKECamera* camera = BIKECamera::Static.get()) camera->ChangeCamera();
            break;
        case HudButton::BrakeButton:
        case HudButton::None: break;
    }
    for (const auto& renderer : buttonRenders) show(renderer, buttonTex, 0);
}

void UIControl::LoadingBg() {
    world().loadScene(world().activeScene().name);
    setActiveIfSet(Loading, false);
}

// A close call while the last message still shows earns nothing.
void UIControl::showCoinAwardMessage() {
    core::GameObject* message = messageParent.get();
    if (message && message->activeSelf()) return;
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
        .field("needleRotations", &T::needleRotations)
        .field("neddleIndex", &T::neddleIndex)
        .method("LoadingBg", &T::LoadingBg)
        .method("showCoinAwardMessage", &T::showCoinAwardMessage);
}

DM_REGISTER_COMPONENT(UIControl);
