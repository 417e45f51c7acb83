#pragma once
// The actions a player can rebind, one key and one gamepad button each. The
// game reads each action's default key (and default button), so a binding is
// a translation: the bound key arrives as the default, and a default no
// longer bound to its action arrives as nothing.
#include "core/input/input.hpp"

#include <array>
#include <string>
#include <string_view>

namespace options {

enum class Action { SteerLeft, SteerRight, GunFrontLeft, GunBackLeft, GunFrontRight, GunBackRight, Nitrous, Pause,
                    BikeBrake, BikeNitrous };

struct ActionInfo {
    Action action;
    std::string_view label;      // as the settings screen shows it
    std::string_view storeName;  // key suffix in the settings store
    core::Key key;               // the default key, and the key the game reads
    core::Key pad;               // likewise for the gamepad
};

inline constexpr std::array<ActionInfo, 10> kActions{{
    {Action::SteerLeft, "Steer left", "steerLeft", core::Key::LeftArrow, core::Key::PadDpadLeft},
    {Action::SteerRight, "Steer right", "steerRight", core::Key::RightArrow, core::Key::PadDpadRight},
    {Action::GunFrontLeft, "Gun front left", "gunFrontLeft", core::Key::Digit1, core::Key::PadX},
    {Action::GunBackLeft, "Gun back left", "gunBackLeft", core::Key::Digit2, core::Key::PadA},
    {Action::GunFrontRight, "Gun front right", "gunFrontRight", core::Key::Digit3, core::Key::PadY},
    {Action::GunBackRight, "Gun back right", "gunBackRight", core::Key::Digit4, core::Key::PadB},
    {Action::Nitrous, "Nitrous", "nitrous", core::Key::Space, core::Key::PadRightShoulder},
    {Action::Pause, "Pause", "pause", core::Key::Escape, core::Key::PadStart},
    {Action::BikeBrake, "Bike brake", "bikeBrake", core::Key::DownArrow, core::Key::PadLeftShoulder},
    {Action::BikeNitrous, "Bike nitrous", "bikeNitrous", core::Key::UpArrow, core::Key::PadDpadUp},
}};
inline constexpr size_t kActionCount = kActions.size();

constexpr const ActionInfo& info(Action action) { return kActions[static_cast<size_t>(action)]; }

enum class Device { Keyboard, Gamepad };

struct Bindings {
    std::array<core::Key, kActionCount> keys = defaults(Device::Keyboard);
    std::array<core::Key, kActionCount> pads = defaults(Device::Gamepad);

    static constexpr std::array<core::Key, kActionCount> defaults(Device device) {
        std::array<core::Key, kActionCount> out{};
        for (size_t i = 0; i < kActionCount; ++i) out[i] = device == Device::Keyboard ? kActions[i].key : kActions[i].pad;
        return out;
    }

    core::Key bound(Action action, Device device) const;

    // Binds `key` to the action; refused (with the reason) when another action
    // holds it, or when it belongs to the other device or the window (F11).
    bool rebind(Action action, Device device, core::Key key, std::string& why);
    void restoreDefaults(Device device);

    core::KeyMap keyMap() const;
};

// Whether `key` can be bound on `device` at all.
bool bindable(core::Key key, Device device);

// "1", "Left", "Pad A"; "none" for a key bound to nothing. A pad's face
// buttons and shoulders are named as its `faces` print them ("Pad Cross", "Pad R1").
std::string keyLabel(core::Key key, core::PadFaces faces = core::PadFaces::Letters);

}  // namespace options
