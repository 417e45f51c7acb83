#pragma once
// What the screens opened over a panel (the settings, the runs) share: the
// keys that work them, and the pieces they build their rows from.
#include "core/input/input.hpp"
#include "core/math/math.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/text.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace options {

inline constexpr std::array kActivateKeys{core::Key::Return, core::Key::Space, core::Key::PadA};
// Acted on when released, as the panels underneath do, so the release never reaches them.
inline constexpr std::array kCloseKeys{core::Key::Escape, core::Key::PadB, core::Key::PadBack};

// A row at rest and the row the focus is on.
inline const core::Color kRowColour{1, 1, 1, 0.06f};
inline const core::Color kFocusColour{0.95f, 0.72f, 0.28f, 0.38f};

template <size_t N>
bool anyDown(const core::Input& input, const std::array<core::Key, N>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](core::Key k) { return input.getKeyDown(k); });
}

template <size_t N>
bool anyUp(const core::Input& input, const std::array<core::Key, N>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](core::Key k) { return input.getKeyUp(k); });
}

// A new element under `parent`, placed as a RectTransform places it.
core::GameObject* makeRect(core::World& world, core::GameObject& parent, std::string name, core::Vec2 anchorMin,
                           core::Vec2 anchorMax, core::Vec2 pivot, core::Vec2 position, core::Vec2 size);
// The same, pivoting about the middle of its anchors.
inline core::GameObject* makeRect(core::World& world, core::GameObject& parent, std::string name, core::Vec2 anchorMin,
                                  core::Vec2 anchorMax, core::Vec2 position, core::Vec2 size) {
    return makeRect(world, parent, std::move(name), anchorMin, anchorMax, (anchorMin + anchorMax) / 2.0f, position, size);
}

// Sets the text only when it differs, so an unchanged one keeps its layout.
void setText(const core::Ref<core::Text>& text, const std::string& value);

// Whether `hit` is `element` or lies inside it.
bool within(const core::GameObject* hit, const core::GameObject* element);

// The height in canvas units the element is shown at, as the window and the
// interface size leave it; 0 when it is not on the screen's canvas.
float shownHeight(core::World& world, const core::GameObject& screen, const core::Ref<core::GameObject>& element);

}  // namespace options
