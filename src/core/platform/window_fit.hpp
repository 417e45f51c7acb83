#pragma once
// Where the window opens: the largest portrait window that fits the usable
// part of the display, or the place the player left it, if that is still on a
// display. Places are the window's own area, as SDL reports them; the frame a
// window manager draws around it lies outside. Pure arithmetic, so it is
// tested without a display.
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

// The frame around the window, in pixels on each side.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const FrameBorders&) const = default;
};
// The frame assumed before the window manager has drawn one.
inline constexpr FrameBorders kGuessedBorders{kDecorationAllowance, 0, 0, 0};

// The largest width x height of the portrait aspect whose frame fits inside
// `usable`, centred there with its frame; at least 90 x 160 however small the display.
PixelRect fitPortrait(const PixelRect& usable, const FrameBorders& borders = kGuessedBorders);

// `window` shrunk, keeping its shape, until it and its frame have room in
// `usable`; one that had to shrink is moved inside, one that had room stays
// where it is (the player may have pushed it half off the side).
PixelRect fitWithin(const PixelRect& window, const FrameBorders& borders, const PixelRect& usable);

// Whether enough of `window` (its top strip, where the title bar is grabbed)
// lies on one of the displays to be moved back by the player.
bool reachable(const PixelRect& window, const std::vector<PixelRect>& displays);

}  // namespace core
