#include "core/input/menu_steps.hpp"

#include <cmath>

namespace core {

namespace {
// Sixty frames of a sixtieth add up to a little under one second in floats.
constexpr float kTimeSlack = 1e-4f;

float along(Vec2 stick, MenuDirection direction) { return glm::dot(stick, menuVector(direction)); }

MenuDirection strongest(Vec2 stick) {
    if (std::abs(stick.x) > std::abs(stick.y)) return stick.x < 0 ? MenuDirection::Left : MenuDirection::Right;
    return stick.y < 0 ? MenuDirection::Up : MenuDirection::Down;
}
}  // namespace

Vec2 menuVector(MenuDirection direction) {
    switch (direction) {
        case MenuDirection::Up: return {0, -1};
        case MenuDirection::Down: return {0, 1};
        case MenuDirection::Left: return {-1, 0};
        case MenuDirection::Right: return {1, 0};
    }
    return {0, 0};
}

std::optional<MenuDirection> stickDirection(Vec2 stick, std::optional<MenuDirection> before) {
    const MenuDirection now = strongest(stick);
    if (along(stick, now) >= kStickEngage) return now;
    if (before && along(stick, *before) >= kStickRelease) return before;
    return std::nullopt;
}

bool HeldRepeat::step(bool pressed, bool held, float seconds) {
    if (pressed) {
        heldFor_ = 0;
        nextStepAt_ = kMenuRepeatDelay;
        return true;
    }
    if (!held) return false;
    heldFor_ += seconds;
    if (heldFor_ + kTimeSlack < nextStepAt_) return false;
    nextStepAt_ += kMenuRepeatInterval;
    return true;
}

}  // namespace core
