#include "options/key_hints.hpp"

namespace options {

// The live keys arrive translated: the bound key reaches the game as the
// action's default, so the key bound now is the one the map sends there.
std::string boundKeyLabel(const core::KeyMap& keys, Action action, Device device, core::PadFaces faces) {
    const ActionInfo& wanted = info(action);
    const core::Key gameKey = device == Device::Keyboard ? wanted.key : wanted.pad;
    for (size_t k = 0; k < keys.to.size(); ++k) {
        const auto key = static_cast<core::Key>(k);
        if (bindable(key, device) && keys(key) == gameKey) return keyLabel(key, faces);
    }
    return keyLabel(core::Key::None);
}

std::string boundKeyLabel(const core::Input& input, Action action) {
    return boundKeyLabel(input.tuning.keys, action, input.gamepadLastUsed() ? Device::Gamepad : Device::Keyboard,
                         input.padFaces());
}

}  // namespace options
