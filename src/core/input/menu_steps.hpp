#pragma once
// The steps a held direction makes through a menu: one when it is pushed,
// then, while it is held, another after a delay and more at a steady rate.
// The arrows, the d-pad and the left stick all step the same way.
#include "core/math/math.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace core {

enum class MenuDirection : uint8_t { Up, Down, Left, Right };
inline constexpr size_t kMenuDirections = 4;

// Window pixels, y down, as the focus measures its moves.
Vec2 menuVector(MenuDirection direction);

inline constexpr float kMenuRepeatDelay = 0.4f;     // seconds held before the first repeat
inline constexpr float kMenuRepeatInterval = 0.1f;  // then a step this often

// A firm push engages the stick; it lets go only once it has eased well
// back, so neither a resting stick nor one drifting near a threshold steps.
inline constexpr float kStickEngage = 0.5f;
inline constexpr float kStickRelease = 0.3f;

// Which way the stick (x right, y down, each -1 … 1) points for the menus,
// given the way it pointed last frame.
std::optional<MenuDirection> stickDirection(Vec2 stick, std::optional<MenuDirection> before);

class HeldRepeat {
public:
    // Whether this frame takes a step: `pressed` went down this frame,
    // `held` is still down, `seconds` is the frame's real length.
    bool step(bool pressed, bool held, float seconds);

private:
    float heldFor_ = 0;
    float nextStepAt_ = 0;
};

}  // namespace core
