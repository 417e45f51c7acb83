#pragma once
// What the settings screen lists, tab by tab, and how each row shows and
// changes its option. Free of any object, so the screen is one table.
#include "options/game_options.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace options {

enum class Tab { Sound, Controls, Display };
inline constexpr std::array<std::string_view, 3> kTabNames{"SOUND", "CONTROLS", "DISPLAY"};

enum class RowKind { Slider, Toggle, Steering, Binding, Defaults };

struct Row {
    RowKind kind;
    std::string_view label;
    int GameOptions::*number = nullptr;  // sliders
    bool GameOptions::*flag = nullptr;   // toggles
    int lowest = 0, highest = 100, step = 5;
    Action action = Action::SteerLeft;  // bindings
    bool hearsClick = false;            // a change plays the click, so the new volume is heard
};

std::span<const Row> rowsOf(Tab tab);

// Options plus the steering layout, which the menus keep in the save as "control".
struct SettingsState {
    GameOptions options;
    int control = 1;  // 1 tilt, 2 on-screen buttons
    // What the driver gave for vertical sync, which may not be what was asked; none without a window.
    std::optional<bool> vsyncGiven;
    // How the pad in the player's hands prints its buttons.
    core::PadFaces padFaces = core::PadFaces::Letters;
};

// "75%", "On", "Tilt", "1"; for a binding, the key (cell 0) or gamepad button (cell 1).
// Vertical sync shows what the driver gave, and says so where it differs from the wish.
std::string valueText(const Row& row, const SettingsState& state, int cell = 0);
// -1 or +1: a step down or up (sliders), a flip (toggles and the layout).
// False when nothing changed (already at the end of the range).
bool adjust(const Row& row, SettingsState& state, int direction);
// A slider set from where along its track (0 … 1) the pointer is.
bool setFraction(const Row& row, SettingsState& state, float fraction);
// The share of the track a slider fills.
float fractionOf(const Row& row, const SettingsState& state);

}  // namespace options
