#pragma once
// The HUD's buttons by name, and the keys and gamepad buttons that press them
// on a desktop. Names compare exactly: case and blanks count ("BottomRight "
// keeps its trailing blank, as the scene's button is named).
#include "core/input/input.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

enum class HudButton { Pause, Resume, N20, PlayAgain, Home, Topleft, TopRight, BottomLeft, BottomRight, FbLike, TestEndScreen };

inline constexpr std::array<std::pair<std::string_view, HudButton>, 11> kHudButtons{{
    {"Pause", HudButton::Pause},
    {"Resume", HudButton::Resume},
    {"N20", HudButton::N20},
    {"PlayAgain", HudButton::PlayAgain},
    {"Home", HudButton::Home},
    {"Topleft", HudButton::Topleft},
    {"TopRight", HudButton::TopRight},
    {"BottomLeft", HudButton::BottomLeft},
    {"BottomRight ", HudButton::BottomRight},
    {"FbLike", HudButton::FbLike},
    {"TestEndScreen", HudButton::TestEndScreen},
}};

// Empty for a name that is not a HUD button.
constexpr std::optional<HudButton> findHudButton(std::string_view name) {
    for (const auto& [buttonName, button] : kHudButtons)
        if (buttonName == name) return button;
    return std::nullopt;
}

struct HudKeyBinding {
    core::Key key;
    std::string_view button;
};

// Pressed on key down, while the HUD panel (which holds these buttons) shows.
// Digits 1-4 follow the guns front left, back left, front right, back right;
// on a gamepad the face buttons do: X front left, A back left, Y front right,
// B back right. Space or the right shoulder fires the nitrous.
inline constexpr std::array<HudKeyBinding, 10> kHudKeyBindings{{
    {core::Key::Digit1, "Topleft"},
    {core::Key::Digit2, "BottomLeft"},
    {core::Key::Digit3, "TopRight"},
    {core::Key::Digit4, "BottomRight "},
    {core::Key::PadX, "Topleft"},
    {core::Key::PadA, "BottomLeft"},
    {core::Key::PadY, "TopRight"},
    {core::Key::PadB, "BottomRight "},
    {core::Key::Space, "N20"},
    {core::Key::PadRightShoulder, "N20"},
}};

// The device back key, acted on when released: pause, resume, or leave after the run.
inline constexpr std::array kHudBackKeys{core::Key::Escape, core::Key::PadBack, core::Key::PadStart};

static_assert([] {
    for (const HudKeyBinding& binding : kHudKeyBindings)
        if (!findHudButton(binding.button)) return false;
    return true;
}(), "every key presses a HUD button that exists");
