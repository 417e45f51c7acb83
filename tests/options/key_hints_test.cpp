// Hints that name keys: the key bound to an action now, the gamepad's button
// once a gamepad was the last device used, and the hints of the bike run
// following a rebinding.
#include "options/key_hint.hpp"
#include "options/key_hints.hpp"

#include "legacy/bike_scene.hpp"
#include "legacy/tilt_tuto.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace {

using core::Key;
using options::Action;
using options::Device;

core::KeyMap rebound() {
    options::Bindings b;
    std::string why;
    EXPECT_TRUE(b.rebind(Action::SteerLeft, Device::Keyboard, Key::J, why)) << why;
    EXPECT_TRUE(b.rebind(Action::BikeNitrous, Device::Keyboard, Key::W, why)) << why;
    EXPECT_TRUE(b.rebind(Action::Pause, Device::Gamepad, Key::PadDpadDown, why)) << why;
    EXPECT_TRUE(b.rebind(Action::GunFrontLeft, Device::Gamepad, Key::PadBack, why)) << why;
    return b.keyMap();
}

TEST(KeyHints, NameTheKeyBoundNowOnTheDeviceAsked) {
    struct Case {
        Action action;
        Device device;
        bool rebound;
        const char* label;
    };
    const core::KeyMap defaults = options::Bindings{}.keyMap();
    const core::KeyMap changed = rebound();
    for (const Case& c : {Case{Action::SteerLeft, Device::Keyboard, false, "Left"},
                          Case{Action::SteerLeft, Device::Keyboard, true, "J"},
                          Case{Action::BikeNitrous, Device::Keyboard, true, "W"},
                          Case{Action::Pause, Device::Keyboard, false, "Escape"},
                          Case{Action::Pause, Device::Gamepad, false, "Pad Start"},
                          Case{Action::Pause, Device::Gamepad, true, "D-pad down"},
                          Case{Action::BikeBrake, Device::Gamepad, false, "Pad LB"},
                          Case{Action::GunFrontLeft, Device::Gamepad, true, "Pad Back"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(options::boundKeyLabel(c.rebound ? changed : defaults, c.action, c.device), c.label);
    }
}

TEST(KeyHints, TheLastDeviceUsedDecides) {
    testing_support::TestWorld tw;
    core::ScriptedInput script;
    tw->input.setSource(&script);
    script.keyPress(1, Key::PadA, 2);
    script.keyPress(4, Key::Space, 5);
    script.tap(7, {10, 10}, 8);
    const auto labelAt = [&](int64_t frame) {
        while (tw->time.frameCount < frame) tw->step();
        return options::boundKeyLabel(tw->input, Action::Nitrous);
    };
    EXPECT_EQ(labelAt(0), "Space") << "a keyboard until a gamepad is used";
    EXPECT_EQ(labelAt(2), "Pad RB");
    EXPECT_EQ(labelAt(4), "Space");
    script.keyPress(6, Key::PadDpadUp, 6);
    EXPECT_EQ(labelAt(6), "Pad RB");
    EXPECT_EQ(labelAt(7), "Space") << "a tap is not a gamepad";
}

TEST(KeyHints, APadNamesItsButtonsAsItsFacesPrintThem) {
    struct Case {
        Key key;
        const char* letters;
        const char* shapes;
    };
    for (const Case& c : {Case{Key::PadA, "Pad A", "Pad Cross"}, Case{Key::PadB, "Pad B", "Pad Circle"},
                          Case{Key::PadX, "Pad X", "Pad Square"}, Case{Key::PadY, "Pad Y", "Pad Triangle"},
                          Case{Key::PadLeftShoulder, "Pad LB", "Pad L1"}, Case{Key::PadRightShoulder, "Pad RB", "Pad R1"},
                          Case{Key::PadStart, "Pad Start", "Pad Options"}, Case{Key::PadBack, "Pad Back", "Pad Share"},
                          Case{Key::PadDpadUp, "D-pad up", "D-pad up"}, Case{Key::Space, "Space", "Space"}}) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(options::keyLabel(c.key, core::PadFaces::Letters), c.letters);
        EXPECT_EQ(options::keyLabel(c.key, core::PadFaces::Shapes), c.shapes);
    }
}

// A hint on screen follows the hands: the pad's shapes once that pad is used,
// the keyboard's names again at a key.
TEST(KeyHints, AHintSwitchesToThePadsShapesAndBackToKeys) {
    testing_support::TestWorld tw;
    core::ScriptedInput script;
    tw->input.setSource(&script);
    auto* hint = tw->createObject("Hint");
    auto* text = hint->AddComponent<core::Text>();
    hint->AddComponent<options::KeyHint>()->format = "{gunBackLeft} FIRES";
    core::InputEvent used{2, core::InputEvent::Type::PadUsed};
    used.faces = core::PadFaces::Shapes;
    script.add(used);
    script.keyPress(2, Key::PadB, 3);
    script.keyPress(5, Key::D, 6);
    const auto shownAt = [&](int64_t frame) {
        while (tw->time.frameCount < frame) tw->step();
        return text->text;
    };
    EXPECT_EQ(shownAt(1), "2 FIRES");
    EXPECT_EQ(shownAt(3), "PAD CROSS FIRES");
    EXPECT_EQ(shownAt(6), "2 FIRES");
    tw->input.setSource(nullptr);
}

TEST(KeyHints, AFormatFillsItsPlaceholdersAndTheLoaderRefusesUnknownActions) {
    EXPECT_EQ(options::KeyHint::fill("{bikeNitrous} NITRO   {bikeBrake} BRAKE", options::Bindings{}.keyMap(), Device::Keyboard),
              "UP NITRO   DOWN BRAKE");
    EXPECT_EQ(options::KeyHint::fill("OR HOLD {steerLeft} / {steerRight}", rebound(), Device::Keyboard), "OR HOLD J / RIGHT");
    EXPECT_EQ(options::KeyHint::fill("{pause} RESUME {", options::Bindings{}.keyMap(), Device::Gamepad), "PAD START RESUME {");
    EXPECT_EQ(options::KeyHint::fill("{gunBackLeft} / {steerLeft}", options::Bindings{}.keyMap(), Device::Gamepad,
                                     core::PadFaces::Shapes, true),
              "CROSS / D-PAD LEFT")
        << "a button by its own name; the d-pad keeps its";
}

TEST(KeyHints, TheBikeTiltHintNamesTheKeysBoundNow) {
    bike_testing::BikeScene scene(GameModes::bike, "highWayGameplay");
    ASSERT_TRUE(scene.loaded);
    scene.world().input.tuning.keys = rebound();
    scene.steps(2);
    core::GameObject* keys = scene.world().Find("BikeRig/BikeRun/HudRoot/TiltHint/Keys");
    core::GameObject* more = scene.world().Find("BikeRig/BikeRun/HudRoot/TiltHint/More");
    ASSERT_TRUE(keys && more);
    EXPECT_EQ(keys->GetComponent<core::TextMesh>()->text, "OR HOLD J / RIGHT");
    EXPECT_EQ(more->GetComponent<core::TextMesh>()->text, "W NITRO   DOWN BRAKE");
}

}  // namespace
