#include "options/bindings.hpp"

#include <fmt/format.h>

#include <optional>
#include <string_view>

namespace options {

namespace {
std::array<core::Key, kActionCount>& slots(Bindings& b, Device device) {
    return device == Device::Keyboard ? b.keys : b.pads;
}
}  // namespace

// None is refused too, so rebind() cannot be used to clear a binding.
bool bindable(core::Key key, Device device) {
    if (key == core::Key::None || key == core::Key::F11) return false;
    return core::isPadKey(key) == (device == Device::Gamepad);
}

namespace {
// The buttons a pad with shapes prints otherwise than one with letters.
std::optional<std::string_view> shapeName(core::Key key) {
    switch (key) {
        case core::Key::PadA: return "Cross";
        case core::Key::PadB: return "Circle";
        case core::Key::PadX: return "Square";
        case core::Key::PadY: return "Triangle";
        case core::Key::PadLeftShoulder: return "L1";
        case core::Key::PadRightShoulder: return "R1";
        case core::Key::PadStart: return "Options";
        case core::Key::PadBack: return "Share";
        default: return std::nullopt;
    }
}
}  // namespace

std::string keyLabel(core::Key key, core::PadFaces faces) {
    if (faces == core::PadFaces::Shapes)
        if (const std::optional<std::string_view> shape = shapeName(key)) return fmt::format("Pad {}", *shape);
    switch (key) {
        case core::Key::None: return "none";
        case core::Key::PadLeftShoulder: return "Pad LB";
        case core::Key::PadRightShoulder: return "Pad RB";
        case core::Key::PadDpadLeft: return "D-pad left";
        case core::Key::PadDpadRight: return "D-pad right";
        case core::Key::PadDpadUp: return "D-pad up";
        case core::Key::PadDpadDown: return "D-pad down";
        case core::Key::RightControl: return "Right Ctrl";
        default: break;
    }
    const std::string_view name = core::keyName(key);
    return core::isPadKey(key) ? fmt::format("Pad {}", name.substr(3)) : std::string(name);
}

core::Key Bindings::bound(Action action, Device device) const {
    const auto& table = device == Device::Keyboard ? keys : pads;
    return table[static_cast<size_t>(action)];
}

bool Bindings::rebind(Action action, Device device, core::Key key, std::string& why) {
    if (!bindable(key, device)) {
        why = fmt::format("{} cannot be bound here", keyLabel(key));
        return false;
    }
    auto& table = slots(*this, device);
    // Only the same device's table is searched, and the action's own slot is passed over, so
    // binding a key again to the action that holds it succeeds.
    for (size_t i = 0; i < kActionCount; ++i)
        if (table[i] == key && kActions[i].action != action) {
            why = fmt::format("{} is already used by {}", keyLabel(key), kActions[i].label);
            return false;
        }
    table[static_cast<size_t>(action)] = key;
    return true;
}

void Bindings::restoreDefaults(Device device) { slots(*this, device) = defaults(device); }

core::KeyMap Bindings::keyMap() const {
    core::KeyMap map;
    // First every default goes quiet, then each bound key speaks as its action's default.
    for (const ActionInfo& a : kActions) {
        map.to[static_cast<size_t>(a.key)] = core::Key::None;
        map.to[static_cast<size_t>(a.pad)] = core::Key::None;
    }
    // This has to be a second loop. With Nitrous moved off Space and SteerLeft put on it, Space is
    // silenced above and then maps to LeftArrow; in a single loop Nitrous, coming later, would
    // silence it again.
    for (size_t i = 0; i < kActionCount; ++i) {
        if (keys[i] != core::Key::None) map.to[static_cast<size_t>(keys[i])] = kActions[i].key;
        if (pads[i] != core::Key::None) map.to[static_cast<size_t>(pads[i])] = kActions[i].pad;
    }
    return map;
}

}  // namespace options
