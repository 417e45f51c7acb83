// Rebinding: refusals name the holder, and the key map makes the game see the
// action's default key for the bound one.
#include "options/bindings.hpp"

#include <gtest/gtest.h>

namespace {

using options::Action;
using options::Device;
using core::Key;

TEST(Bindings, RebindingRefusesKeysHeldElsewhereOrOfTheOtherDevice) {
    struct Case {
        Action action;
        Device device;
        Key key;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {Action::Nitrous, Device::Keyboard, Key::N, true, ""},
        {Action::Nitrous, Device::Keyboard, Key::Space, true, ""},  // its own key again
        {Action::Nitrous, Device::Keyboard, Key::Digit1, false, "1 is already used by Gun front left"},
        {Action::Pause, Device::Gamepad, Key::PadA, false, "Pad A is already used by Gun back left"},
        {Action::Pause, Device::Keyboard, Key::PadStart, false, "Pad Start cannot be bound here"},
        {Action::Pause, Device::Gamepad, Key::P, false, "P cannot be bound here"},
        {Action::SteerLeft, Device::Keyboard, Key::F11, false, "F11 cannot be bound here"},
    };
    // Each case starts from the default bindings, so a key accepted in one cannot cause a refusal
    // in the next.
    for (const Case& c : cases) {
        options::Bindings b;
        const options::Bindings before = b;
        std::string why;
        EXPECT_EQ(b.rebind(c.action, c.device, c.key, why), c.accepted) << core::keyName(c.key);
        // The text doubles as a check on accepted bindings, where it must stay empty.
        EXPECT_EQ(why, c.why);
        // A refusal leaves the old key in place. It neither clears the action nor takes the key
        // from its holder.
        EXPECT_EQ(b.bound(c.action, c.device), c.accepted ? c.key : before.bound(c.action, c.device));
    }
}

TEST(Bindings, TheKeyMapSpeaksTheDefaultsAndSilencesUnboundOnes) {
    options::Bindings b;
    std::string why;
    ASSERT_TRUE(b.rebind(Action::SteerLeft, Device::Keyboard, Key::J, why));
    // The left arrow was the default for steering left, so this succeeds only after the rebinding
    // before it.
    ASSERT_TRUE(b.rebind(Action::Nitrous, Device::Keyboard, Key::LeftArrow, why)) << "freed by the line above";
    ASSERT_TRUE(b.rebind(Action::GunFrontLeft, Device::Gamepad, Key::PadBack, why));
    // The map goes from the key pressed to the default key of the action it is bound to. J now
    // steers left, so it reads as the left arrow, and the left arrow in turn reads as Space for
    // nitrous.
    const core::KeyMap map = b.keyMap();
    EXPECT_EQ(map(Key::J), Key::LeftArrow);
    EXPECT_EQ(map(Key::LeftArrow), Key::Space);
    EXPECT_EQ(map(Key::Space), Key::None) << "the old nitrous key is bound to nothing";
    EXPECT_EQ(map(Key::PadBack), Key::PadX);
    // A default key whose action has moved away must read as nothing, or the old button would go
    // on firing the gun beside the new one.
    EXPECT_EQ(map(Key::PadX), Key::None);
    EXPECT_EQ(map(Key::Digit2), Key::Digit2) << "untouched bindings stay themselves";
    EXPECT_EQ(map(Key::Return), Key::Return) << "keys of no action pass through";

    // Each device is restored by itself, which is why the gamepad change made above is still there
    // afterwards.
    b.restoreDefaults(Device::Keyboard);
    EXPECT_EQ(b.keys, options::Bindings::defaults(Device::Keyboard));
    EXPECT_EQ(b.bound(Action::GunFrontLeft, Device::Gamepad), Key::PadBack) << "the gamepad keeps its own";
}

}  // namespace
