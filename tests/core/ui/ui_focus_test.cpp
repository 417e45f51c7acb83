#include "support/test_world.hpp"

#include "core/input/input.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/reflection.hpp"
#include "core/render/sprite_batch.hpp"
#include "core/ui/ui_button.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using core::Key;
using core::Vec2;

class FocusProbe : public core::Behaviour {
public:
    std::vector<std::string> pressed;
    int backKeysSeen = 0;
    void OnButtonClick(std::string name) { pressed.push_back(std::move(name)); }
    // Counts the frames in which the back key still reaches ordinary components, so a press that
    // the UI has consumed leaves the number unchanged.
    void Update() override { backKeysSeen += world().input.backPressed() ? 1 : 0; }
    // Buttons find their handler by this string, so it must match the one that button() assigns.
    static void describe(core::Describe<FocusProbe>& d) { d.method("OnButtonClick", &FocusProbe::OnButtonClick); }
};
DM_REGISTER_COMPONENT(FocusProbe);

// A panel of buttons on a screen of the reference size:
//   Top (centre), Left and Right (a row below it), Bottom (below the row).
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::spriteBatch(*world).setScreenSize(core::kReferenceResolution);
        world->input.setSource(&input);
        canvas = world->createObject("Canvas");
        canvas->AddComponent<core::Canvas>();
        probe = canvas->AddComponent<FocusProbe>();
        panel = element("Panel", canvas, {0, 0}, {600, 1000});
        top = button("Top", {0, 300});
        left = button("Left", {-150, 100});
        right = button("Right", {150, 100});
        bottom = button("Bottom", {0, -150});
    }
    // The input is declared after the world and therefore destroyed before it, so the world must
    // let go of the pointer here.
    void TearDown() override { world->input.setSource(nullptr); }

    core::GameObject* element(const std::string& name, core::GameObject* parent, Vec2 position, Vec2 size) {
        auto* go = world->createObject(name, &parent->transform);
        auto* rt = go->AddComponent<core::RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return go;
    }
    core::GameObject* button(const std::string& name, Vec2 position, core::GameObject* parent = nullptr) {
        auto* go = element(name, parent ? parent : panel, position, {200, 80});
        go->AddComponent<core::Image>();
        auto* b = go->AddComponent<core::Button>();
        b->target = probe;
        b->handler = "OnButtonClick";
        return go;
    }
    // The key goes down on the coming frame and up on the one after. Two steps cover both, so no
    // key is still held when the next press starts.
    void press(Key key) {
        const int64_t frame = world->time.frameCount + 1;
        input.keyPress(frame, key, frame + 1);
        world->stepFrames(2);
    }
    // An empty string stands for no focused button, which lets tests compare names without a null
    // check.
    std::string focused() {
        core::Button* b = world->system<core::Ui>().focusedButton();
        return b ? b->gameObject().name : "";
    }

    testing_support::TestWorld world;
    core::ScriptedInput input;
    core::GameObject *canvas = nullptr, *panel = nullptr, *top = nullptr, *left = nullptr, *right = nullptr,
                     *bottom = nullptr;
    FocusProbe* probe = nullptr;
};

TEST_F(FocusTest, ArrowsAndThePadMoveToTheNearestButtonThatWay) {
    EXPECT_EQ(focused(), "Top") << "the first shown button until one is chosen";
    struct Step {
        Key key;
        const char* expected;
    };
    // From Top at (0, 300), Left and Right both lie 150 across and 200 down, so the tie falls to
    // Left, created first. Going up from Bottom at (0, -150) ties again, at 150 across and 250 up.
    for (const Step& step : std::vector<Step>{{Key::DownArrow, "Left"},  // equally near: the first in the panel
                                              {Key::RightArrow, "Right"},
                                              {Key::RightArrow, "Right"},  // nothing further: it stays
                                              {Key::PadDpadDown, "Bottom"},
                                              {Key::UpArrow, "Left"},
                                              {Key::PadDpadUp, "Top"},
                                              {Key::UpArrow, "Top"}}) {
        press(step.key);
        EXPECT_EQ(focused(), step.expected) << core::keyName(step.key);
    }
    EXPECT_TRUE(probe->pressed.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, EnterOrAPressesTheFocusedButtonOnly) {
    press(Key::DownArrow);
    press(Key::Return);
    press(Key::RightArrow);
    press(Key::PadA);
    EXPECT_EQ(probe->pressed, (std::vector<std::string>{"Left", "Right"}));
}

TEST_F(FocusTest, HiddenOrSwitchedOffButtonsAreSkippedAndAHiddenFocusMovesOn) {
    // Two different switches are set, one on either button of the row, so the single Down press
    // must pass over both to reach Bottom.
    left->GetComponent<core::Button>()->navigable = false;
    right->GetComponent<core::Button>()->interactable = false;
    press(Key::DownArrow);
    EXPECT_EQ(focused(), "Bottom") << "neither the unnavigable nor the switched-off button takes focus";
    bottom->SetActive(false);
    EXPECT_EQ(focused(), "Top") << "its panel went: the first shown button";

    panel->SetActive(false);
    // The pop-up hangs from the canvas and not from the panel, so hiding the panel leaves it
    // shown.
    auto* popUp = element("PopUp", canvas, {0, 0}, {400, 400});
    button("YES", {0, 50}, popUp);
    EXPECT_EQ(focused(), "YES");
    press(Key::Return);
    EXPECT_EQ(probe->pressed, std::vector<std::string>{"YES"});
    popUp->SetActive(false);
    EXPECT_EQ(focused(), "");
    press(Key::Return);  // nothing shown: nothing to press
    EXPECT_EQ(probe->pressed.size(), 1u);
}

TEST_F(FocusTest, TheBackKeyPressesTheShownWayBackAndNobodyElseSeesIt) {
    press(Key::Escape);
    EXPECT_TRUE(probe->pressed.empty());
    EXPECT_EQ(probe->backKeysSeen, 1) << "without a way back on screen the key goes on to the menus";

    bottom->GetComponent<core::Button>()->pressedByBackKey = true;
    auto* popUp = element("PopUp", canvas, {0, 0}, {400, 400});
    button("NO", {0, -50}, popUp)->GetComponent<core::Button>()->pressedByBackKey = true;
    for (Key key : {Key::Escape, Key::PadB, Key::PadBack}) press(key);
    popUp->SetActive(false);
    press(Key::Escape);
    EXPECT_EQ(probe->pressed, (std::vector<std::string>{"NO", "NO", "NO", "Bottom"}))
        << "the pop-up over the panel goes first";
    EXPECT_EQ(probe->backKeysSeen, 1);

    // A screen opened over the panel holds the key: it reads the press itself.
    world->input.holdBackKey(true);
    press(Key::Escape);
    EXPECT_EQ(probe->pressed.size(), 4u) << "no way back under the screen is pressed";
    EXPECT_EQ(probe->backKeysSeen, 2) << "the holder still reads the key";
}

// A column of rows in place of the panel, so every step down shows as the
// row the focus reached: Row0 at the top.
class HeldFocusTest : public FocusTest {
protected:
    static constexpr int kRows = 12;
    void SetUp() override {
        FocusTest::SetUp();
        panel->SetActive(false);
        auto* column = element("Column", canvas, {0, 0}, {600, 1100});
        for (int i = 0; i < kRows; ++i) button("Row" + std::to_string(i), {0, 500.0f - 90.0f * static_cast<float>(i)}, column);
    }
    // How many rows down the focus is; -1 off the column.
    int row() {
        const std::string name = focused();
        return name.rfind("Row", 0) == 0 ? std::stoi(name.substr(3)) : -1;
    }
    int64_t next() { return world->time.frameCount + 1; }
};

// One push steps once; held, it steps again after the repeat delay (24 frames
// of a 60 Hz clock) and then every 6 frames; let go, it stops. The stick keeps
// the arrows' and the d-pad's time.
TEST_F(HeldFocusTest, AHeldStickArrowOrDpadStepsThenRepeatsAfterTheDelay) {
    struct Device {
        const char* name;
        std::function<void(core::ScriptedInput&, int64_t from, int64_t to)> hold;
    };
    const std::vector<Device> devices{
        {"stick", [](core::ScriptedInput& in, int64_t from, int64_t to) {
             in.stick(from, {0.1f, 0.9f});
             in.stick(to, {0, 0});
         }},
        {"down arrow", [](core::ScriptedInput& in, int64_t from, int64_t to) { in.keyPress(from, Key::DownArrow, to); }},
        {"d-pad", [](core::ScriptedInput& in, int64_t from, int64_t to) { in.keyPress(from, Key::PadDpadDown, to); }},
    };
    // Frames after the push (the push is frame 0) and the row reached by then.
    const std::vector<std::pair<int, int>> timeline{{0, 1}, {23, 1}, {24, 2}, {29, 2}, {30, 3}, {36, 4}, {39, 4}, {100, 4}};
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        EXPECT_EQ(row(), 0);
        const int64_t pushed = next();
        device.hold(input, pushed, pushed + 40);
        int64_t at = pushed - 1;
        for (auto [frames, expected] : timeline) {
            world->stepFrames(pushed + frames - at);
            at = pushed + frames;
            EXPECT_EQ(row(), expected) << frames << " frames after the push";
        }
        // Back to the top for the next device, by the up arrow.
        input.keyPress(next(), Key::UpArrow, next() + 60);
        world->stepFrames(62);
        ASSERT_EQ(row(), 0);
    }
}

// A stick at rest or drifting below the firm push never steps, nor counts as
// the pad being used; once pushed it holds until it has eased well back.
TEST_F(HeldFocusTest, ARestingOrDriftingStickNeverStepsAndAPushHoldsUntilItEasesBack) {
    struct Phase {
        Vec2 stick;
        int frames;
        int rowAfter;
        bool padUsed;
    };
    const std::vector<Phase> phases{
        {{0.04f, -0.06f}, 30, 0, false},  // at rest, off centre as worn sticks are
        {{0.2f, 0.45f}, 30, 0, false},    // a drift just short of a push
        {{0.45f, 0.3f}, 30, 0, false},    // sideways too
        {{0, 0.55f}, 10, 1, true},        // pushed: one step
        {{0, 0.35f}, 10, 1, true},        // eased back, still held: no second push
        {{0, 0.32f}, 10, 2, true},        // held past the delay: the repeat
        {{0, 0.2f}, 30, 2, true},         // let go
        {{0, 0.45f}, 30, 2, true},        // creeping back short of a push
        {{0.1f, -0.7f}, 1, 1, true},      // up
    };
    for (const Phase& phase : phases) {
        input.stick(next(), phase.stick);
        world->stepFrames(phase.frames);
        EXPECT_EQ(row(), phase.rowAfter) << "stick at " << phase.stick.x << ", " << phase.stick.y;
        EXPECT_EQ(world->input.gamepadLastUsed(), phase.padUsed);
    }
}

}  // namespace
