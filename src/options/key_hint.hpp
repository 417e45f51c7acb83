#pragma once
// A hint on screen that names keys: its `format` holds actions by their stored
// name in braces ("TILT OR HOLD {steerLeft} / {steerRight}"), and the Text or
// TextMesh on the same object shows it with the keys bound now, or the
// gamepad's buttons, as that pad prints them, once a gamepad was the last device used.
#include "core/input/input.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "options/bindings.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace options {

// Which device's keys a hint names: the one used last, or always one of them.
enum class HintDevice : uint8_t { LastUsed, Keyboard, Gamepad };

constexpr std::array<std::string_view, 3> enumNames(HintDevice) { return {"LastUsed", "Keyboard", "Gamepad"}; }

class KeyHint : public core::Behaviour {
public:
    std::string format;
    HintDevice device = HintDevice::LastUsed;
    // A pad's button by its own name alone ("CROSS", "A"), for a label with room for one word.
    bool buttonOnly = false;

    void Start() override;
    void Update() override;

    // The text for these bindings; placeholders naming no action stay as written.
    static std::string fill(const std::string& format, const core::KeyMap& keys, Device device,
                            core::PadFaces faces = core::PadFaces::Letters, bool buttonOnly = false);

    static void describe(core::Describe<KeyHint>& d);

private:
    static void checkFormat(const KeyHint& hint, core::LoadContext& ctx);
    void show();

    core::KeyMap shownKeys_;
    bool shownPad_ = false;
    core::PadFaces shownFaces_ = core::PadFaces::Letters;
    bool shown_ = false;
};

}  // namespace options
