#include "options/settings_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace options {

namespace {

// The settings screen stores these numbers under keys::Control, so renumbering them would change
// what existing saves mean.
constexpr int kTilt = 1, kButtons = 2;

// step is not set here, so these sliders all move by the default of 5.
constexpr Row slider(std::string_view label, int GameOptions::*number, int lowest, int highest, bool hearsClick) {
    return {.kind = RowKind::Slider, .label = label, .number = number, .lowest = lowest, .highest = highest,
            .hearsClick = hearsClick};
}
constexpr Row toggle(std::string_view label, bool GameOptions::*flag) {
    return {.kind = RowKind::Toggle, .label = label, .flag = flag};
}
constexpr Row binding(Action action) {
    return {.kind = RowKind::Binding, .label = info(action).label, .action = action};
}

constexpr std::array kSoundRows{
    slider("Master volume", &GameOptions::masterVolume, 0, 100, true),
    slider("Music volume", &GameOptions::musicVolume, 0, 100, false),
    slider("Effects volume", &GameOptions::effectsVolume, 0, 100, true),
    toggle("Mute", &GameOptions::muted),
    toggle("Pause in the background", &GameOptions::pauseOnFocusLoss),
    toggle("Silent in the background", &GameOptions::muteOnFocusLoss),
};

constexpr std::array kControlRows{
    Row{.kind = RowKind::Steering, .label = "Steering"},
    slider("Tilt sensitivity", &GameOptions::tiltSensitivity, 25, 300, false),
    slider("Dead zone", &GameOptions::deadZone, 0, 50, false),
    toggle("RUMBLE", &GameOptions::rumble),
    binding(Action::SteerLeft),
    binding(Action::SteerRight),
    binding(Action::GunFrontLeft),
    binding(Action::GunBackLeft),
    binding(Action::GunFrontRight),
    binding(Action::GunBackRight),
    binding(Action::Nitrous),
    binding(Action::Pause),
    binding(Action::BikeBrake),
    binding(Action::BikeNitrous),
    Row{.kind = RowKind::Defaults, .label = "Default keys and buttons"},
};

constexpr std::array kDisplayRows{
    toggle("Fullscreen (F11)", &GameOptions::fullscreen),
    toggle("Vertical sync", &GameOptions::vsync),
    slider("Interface size", &GameOptions::uiScale, 75, 150, false),
    toggle("Screen shake", &GameOptions::screenShake),
    toggle("Reduced flashing", &GameOptions::reducedFlashing),
};

}  // namespace

std::span<const Row> rowsOf(Tab tab) {
    switch (tab) {
        case Tab::Sound: return kSoundRows;
        case Tab::Controls: return kControlRows;
        case Tab::Display: return kDisplayRows;
    }
    return {};
}

namespace {
std::string vsyncText(const SettingsState& state) {
    const bool wanted = state.options.vsync;
    const bool given = state.vsyncGiven.value_or(wanted);
    if (given == wanted) return given ? "On" : "Off";
    return given ? "On (the driver's choice)" : "Off (not available)";
}
}  // namespace

std::string valueText(const Row& row, const SettingsState& state, int cell) {
    switch (row.kind) {
        case RowKind::Slider: return fmt::format("{}%", state.options.*row.number);
        case RowKind::Toggle:
            if (row.flag == &GameOptions::vsync) return vsyncText(state);
            return state.options.*row.flag ? "On" : "Off";
        case RowKind::Steering: return state.control == kButtons ? "Buttons" : "Tilt";
        case RowKind::Binding:
            return keyLabel(state.options.bindings.bound(row.action, cell == 0 ? Device::Keyboard : Device::Gamepad),
                            state.padFaces);
        case RowKind::Defaults: return "Restore";
    }
    return {};
}

bool adjust(const Row& row, SettingsState& state, int direction) {
    switch (row.kind) {
        case RowKind::Slider: {
            int& value = state.options.*row.number;
            // A dragged value need not be a multiple of the step: 73 goes up to 78, and 98 stops
            // at 100.
            const int next = std::clamp(value + direction * row.step, row.lowest, row.highest);
            if (next == value) return false;
            value = next;
            return true;
        }
        case RowKind::Toggle: state.options.*row.flag = !(state.options.*row.flag); return true;
        case RowKind::Steering: state.control = state.control == kButtons ? kTilt : kButtons; return true;
        case RowKind::Binding:
        case RowKind::Defaults: return false;
    }
    return false;
}

bool setFraction(const Row& row, SettingsState& state, float fraction) {
    if (row.kind != RowKind::Slider) return false;
    const float exact = static_cast<float>(row.lowest) + std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(row.highest - row.lowest);
    // Rounds to the nearest whole number: halfway between 75 and 150 is 112.5, which becomes 113.
    const int next = static_cast<int>(std::lround(exact));
    int& value = state.options.*row.number;
    if (next == value) return false;
    value = next;
    return true;
}

float fractionOf(const Row& row, const SettingsState& state) {
    // Equal limits would divide by zero below. Otherwise 100 between 25 and 300 gives 75 / 275,
    // about 0.27.
    if (row.kind != RowKind::Slider || row.highest == row.lowest) return 0;
    return static_cast<float>(state.options.*row.number - row.lowest) / static_cast<float>(row.highest - row.lowest);
}

}  // namespace options
