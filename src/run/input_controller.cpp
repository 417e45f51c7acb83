/*
 * Turns on-screen buttons, arrow keys or device tilt into one steering value and hands it to the
 * vehicle every frame. OnpointerDown passes its object's name to two class-wide ButtonNotification
 * lists. InputController subscribes to both while enabled and maps the names to a target of -1, 0
 * or 1. Update then eases HorizontalAxis towards that target, or copies the tilt instead.
 */
#include "run/input_controller.hpp"

#include "core/objects/game_object.hpp"
#include "core/store/settings_store.hpp"
#include "core/objects/world.hpp"
#include "persistence/keys.hpp"
#include "run/player_car_control.hpp"
#include "run/scene_refs.hpp"

#include <algorithm>

namespace {

constexpr int kButtonSteering = 2;  // stored "control": 1 tilt, 2 on-screen buttons
// Compared exactly: a capital L does not steer.
constexpr std::string_view kLeftButton = "Button_left";
constexpr std::string_view kRightButton = "Button_Right";

}  // namespace

// ---- ButtonNotification --------------------------------------------------------

void ButtonNotification::subscribe(const void* owner, Handler handler) {
    // Duplicates are kept: an owner that subscribes twice is called twice, until one unsubscribe
    // removes both entries.
    subscribers_.push_back({owner, std::move(handler)});
}

void ButtonNotification::unsubscribe(const void* owner) {
    std::erase_if(subscribers_, [owner](const Subscriber& s) { return s.owner == owner; });
}

void ButtonNotification::notify(const std::string& sender) const {
    // A handler may subscribe or unsubscribe; walk a copy.
    const std::vector<Subscriber> snapshot = subscribers_;
    // Because of the copy, a handler removed during this walk is still called once more, and one
    // added during it first hears the next notification.
    for (const Subscriber& s : snapshot) s.handler(sender);
}

// ---- OnpointerDown -------------------------------------------------------------

void OnpointerDown::OnPointerDown(const core::PointerEvent&) {
    if (buttonDown.hasSubscribers()) buttonDown.notify(gameObject().name);
}

void OnpointerDown::OnPointerUp(const core::PointerEvent&) {
    if (buttonUp.hasSubscribers()) buttonUp.notify(gameObject().name);
}

void OnpointerDown::describe(core::Describe<OnpointerDown>&) {}

DM_REGISTER_COMPONENT(OnpointerDown);

// ---- InputController -----------------------------------------------------------

void InputController::Start() { Static = this; }

void InputController::OnEnable() {
    // The setting is read only here, so a change to it takes effect at the next enabling. Any
    // stored value other than 2 selects tilt.
    isButtonMode = keys::getInt(world().store(), keys::Control) == kButtonSteering;
    setActiveIfSet(Accelaration_Mode, !isButtonMode);
    setActiveIfSet(Button_mode, isButtonMode);
    // The handlers capture a raw this, so they must be unsubscribed before the component goes
    // away; OnDisable does that, using this as the owner key.
    OnpointerDown::buttonDown.subscribe(this, [this](const std::string& sender) { onButtonDown(sender); });
    OnpointerDown::buttonUp.subscribe(this, [this](const std::string& sender) { onButtonUp(sender); });
}

void InputController::OnDisable() {
    OnpointerDown::buttonDown.unsubscribe(this);
    OnpointerDown::buttonUp.unsubscribe(this);
}

void InputController::onButtonDown(const std::string& sender) {
    if (sender == kLeftButton)
        TargetHorizontal = -1;
    else if (sender == kRightButton)
        TargetHorizontal = 1;
}

void InputController::onButtonUp(const std::string& sender) {
    // Releasing either button centres the steering even if the other is still held: hold left,
    // press right, release left, and the target is 0, not 1.
    if (sender == kLeftButton || sender == kRightButton) TargetHorizontal = 0;
}

void InputController::SetHorizontalAxisToMinuesOne() { TargetHorizontal = -1; }
void InputController::SetHorizontalAxisToOne() { TargetHorizontal = 1; }
void InputController::SetHorizontalAxisToZero() { TargetHorizontal = 0; }

void InputController::Update() {
    const core::Input& input = world().input;
    // Only key transitions write the target, so an idle keyboard leaves a held on-screen button
    // alone. Later lines win: releasing left and pressing right in one frame ends at 1.
    if (input.getKeyDown(core::Key::LeftArrow)) TargetHorizontal = -1;
    if (input.getKeyUp(core::Key::LeftArrow)) TargetHorizontal = 0;
    if (input.getKeyDown(core::Key::RightArrow)) TargetHorizontal = 1;
    if (input.getKeyUp(core::Key::RightArrow)) TargetHorizontal = 0;

    // With AxisSpeed 3 and a 0.02 s frame each step covers 6% of the remaining gap: from 0 towards
    // 1 it gives 0.06, then about 0.116. In tilt mode the target is still tracked but not used.
    if (isButtonMode)
        HorizontalAxis = core::lerp(HorizontalAxis, TargetHorizontal, AxisSpeed * world().time.deltaTime);
    else
        HorizontalAxis = input.acceleration().x;

    // drive() also pulls HorizontalAxis through InputController::Static before it steers.
    if (playerCarControl* vehicle = playerCarControl::Static.get()) vehicle->moveHorizontal = HorizontalAxis;
}

void InputController::describe(core::Describe<InputController>& d) {
    d.field("HorizontalAxis", &InputController::HorizontalAxis)
        .field("Accelaration_Mode", &InputController::Accelaration_Mode)
        .field("Button_mode", &InputController::Button_mode)
        .field("AxisSpeed", &InputController::AxisSpeed)
        .field("TargetHorizontal", &InputController::TargetHorizontal)
        .field("isButtonMode", &InputController::isButtonMode)
        .method("SetHorizontalAxisToMinuesOne", &InputController::SetHorizontalAxisToMinuesOne)
        .method("SetHorizontalAxisToOne", &InputController::SetHorizontalAxisToOne)
        .method("SetHorizontalAxisToZero", &InputController::SetHorizontalAxisToZero)
        .method("onButtonDown", &InputController::onButtonDown)
        .method("onButtonUp", &InputController::onButtonUp);
}

DM_REGISTER_COMPONENT(InputController);
