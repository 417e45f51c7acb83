/*
 * Checks how the stored layout, on-screen buttons, arrow keys and device tilt become a steering
 * target and axis. Scripted input is keyed by frame number, so a test schedules it for the coming
 * frame and then steps the world. Buttons reach the controller through static subscriber lists,
 * which is why a test can create a button without wiring it to the controller. In button mode the
 * axis eases towards the target, while in tilt mode it is taken from the acceleration.
 */
#include "run_fixture.hpp"

#include "core/input/input.hpp"
#include "core/store/settings_store.hpp"
#include "persistence/keys.hpp"
#include "run/input_controller.hpp"

namespace {

using run_test::RunFixture;

struct Steering : RunFixture {
    Steering() { w().input.setSource(&script); }
    // Enabled with the stored layout `control` (unset when 0).
    InputController* makeInput(int control) {
        if (control != 0) keys::setInt(*tw.store, keys::Control, control);
        tiltControls = w().createObject("TiltControls");
        buttonControls = w().createObject("ButtonControls");
        auto* go = w().createObject("InputController");
        // The object stays inactive until the stored layout and both control groups are in place,
        // because activation is what should pick between them.
        go->SetActive(false);
        auto* input = go->AddComponent<InputController>();
        input->Accelaration_Mode = tiltControls;
        input->Button_mode = buttonControls;
        go->SetActive(true);
        w().step();
        return input;
    }
    OnpointerDown* button(const char* name) { return w().createObject(name)->AddComponent<OnpointerDown>(); }
    // Input has to be scheduled for a frame that has not run yet; the next step() then plays it.
    int64_t nextFrame() const { return tw.world->time.frameCount + 1; }

    core::ScriptedInput script;
    core::GameObject* tiltControls = nullptr;
    core::GameObject* buttonControls = nullptr;
};

struct Layout : Steering, ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(Layout, TheStoredLayoutPicksTheControls) {
    const auto [control, buttons] = GetParam();
    InputController* input = makeInput(control);
    EXPECT_EQ(InputController::Static.get(), input);
    EXPECT_EQ(input->isButtonMode, buttons);
    EXPECT_EQ(buttonControls->activeSelf(), buttons);
    EXPECT_EQ(tiltControls->activeSelf(), !buttons);
}

// Only 2 selects the buttons. An unset value (0) and the value 3 both fall back to tilt.
INSTANTIATE_TEST_SUITE_P(Control, Layout,
                         ::testing::Values(std::make_pair(0, false), std::make_pair(1, false),
                                           std::make_pair(2, true), std::make_pair(3, false)));

TEST_F(Steering, ButtonNamesAreComparedExactly) {
    InputController* input = makeInput(2);
    struct Case {
        const char* name;
        float whileDown;
    };
    for (const Case& c : {Case{"Button_left", -1}, Case{"Button_Right", 1}, Case{"Button_Left", 0},
                          Case{"button_right", 0}, Case{"Button_left ", 0}}) {
        OnpointerDown* b = button(c.name);
        b->OnPointerDown({});
        EXPECT_EQ(input->TargetHorizontal, c.whileDown) << c.name;
        // A marker value that neither press nor release writes: a recognised release resets it to
        // 0, while an ignored one leaves 0.5 standing.
        input->TargetHorizontal = 0.5f;
        b->OnPointerUp({});
        EXPECT_EQ(input->TargetHorizontal, c.whileDown != 0 ? 0.0f : 0.5f) << c.name;
        // Clears the marker, since the next ignored name is expected to leave the target at 0.
        input->TargetHorizontal = 0;
    }
}

// Each frame closes 3 * deltaTime of the remaining gap. With a deltaTime of 0.02 the axis would go
// from 0 to -0.06, then to -0.06 - 0.94 * 0.06 = -0.1164. After 3 s the gap has shrunk to roughly
// e^-9, well inside the 1e-3 tolerance.
TEST_F(Steering, ButtonSteeringEasesTowardsTheTarget) {
    InputController* input = makeInput(2);
    button("Button_left")->OnPointerDown({});
    w().step();
    const float first = 3 * w().time.deltaTime;
    EXPECT_FLOAT_EQ(input->HorizontalAxis, -first);
    w().step();
    EXPECT_FLOAT_EQ(input->HorizontalAxis, -first + (-1 + first) * first);
    w().stepSeconds(3);
    EXPECT_NEAR(input->HorizontalAxis, -1, 1e-3f);
}

TEST_F(Steering, TiltSteeringTakesTheAccelerationUnscaled) {
    InputController* input = makeInput(1);
    script.tilt(nextFrame(), {0.3f, 0, -1});
    input->TargetHorizontal = -1;  // the buttons have no say in tilt steering
    w().step();
    EXPECT_FLOAT_EQ(input->HorizontalAxis, 0.3f);
}

TEST_F(Steering, ArrowKeysSetTheTarget) {
    InputController* input = makeInput(2);
    // Frames f and f + 1 hold the left key and f + 4 and f + 5 the right one. The release frames f
    // + 2 and f + 6 already read 0, which gives the seven expected values.
    const int64_t f = nextFrame();
    script.keyPress(f, core::Key::LeftArrow, f + 2);
    script.keyPress(f + 4, core::Key::RightArrow, f + 6);
    const float expected[] = {-1, -1, 0, 0, 1, 1, 0};
    for (float target : expected) {
        w().step();
        EXPECT_EQ(input->TargetHorizontal, target) << "frame " << w().time.frameCount - f;
    }
}

TEST_F(Steering, ADisabledControllerHearsNoButtons) {
    InputController* input = makeInput(2);
    OnpointerDown* left = button("Button_left");
    input->setEnabled(false);
    left->OnPointerDown({});
    EXPECT_EQ(input->TargetHorizontal, 0);
    input->setEnabled(true);
    left->OnPointerDown({});
    EXPECT_EQ(input->TargetHorizontal, -1);
    EXPECT_TRUE(OnpointerDown::buttonDown.hasSubscribers());
    // The subscriber lists are static and outlive the controller, so destruction has to
    // unsubscribe it; the step lets the destruction finish before the check.
    w().Destroy(&input->gameObject());
    w().step();
    EXPECT_FALSE(OnpointerDown::buttonDown.hasSubscribers()) << "a destroyed controller leaves the lists";
}

}  // namespace
