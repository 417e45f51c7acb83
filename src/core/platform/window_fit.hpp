#pragma once
// Where the window opens: the largest portrait window that fits the usable
// part of the display, or the place the player left it, if that is still on a
// display. Pure arithmetic, so it is tested without a display.
#include <vector>

namespace core {

struct PixelRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The game's portrait shape.
inline constexpr int kPortraitWidth = 576;
inline constexpr int kPortraitHeight = 1024;
// Room left for the title bar and frame that the window manager adds.
inline constexpr int kDecorationAllowance = 48;

// The largest width x height of the portrait aspect inside `usable` with room
// for the decorations, centred there; at least 90 x 160 however small the display.
PixelRect fitPortrait(const PixelRect& usable);

// Whether enough of `window` (its top strip, where the title bar is grabbed)
// lies on one of the displays to be moved back by the player.
bool reachable(const PixelRect& window, const std::vector<PixelRect>& displays);

}  // namespace core
