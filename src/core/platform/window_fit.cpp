#include "core/platform/window_fit.hpp"

#include <algorithm>
#include <cstdint>

namespace core {

namespace {
constexpr int kSmallestHeight = 160;
constexpr int kGrabStrip = 32;  // pixels of the top edge a player can drag
}  // namespace

namespace {
int roomWidth(const PixelRect& usable, const FrameBorders& b) { return std::max(usable.width - b.left - b.right, 1); }
int roomHeight(const PixelRect& usable, const FrameBorders& b) { return std::max(usable.height - b.top - b.bottom, 1); }

// The window centred in `usable` together with its frame.
PixelRect centred(int width, int height, const FrameBorders& b, const PixelRect& usable) {
    return {usable.x + b.left + (roomWidth(usable, b) - width) / 2, usable.y + b.top + (roomHeight(usable, b) - height) / 2,
            width, height};
}
}  // namespace

PixelRect fitPortrait(const PixelRect& usable, const FrameBorders& borders) {
    int height = std::min(roomHeight(usable, borders), roomWidth(usable, borders) * kPortraitHeight / kPortraitWidth);
    height = std::max(height, kSmallestHeight);
    const int width = height * kPortraitWidth / kPortraitHeight;
    return centred(width, height, borders, usable);
}

PixelRect fitWithin(const PixelRect& window, const FrameBorders& borders, const PixelRect& usable) {
    const int roomW = roomWidth(usable, borders), roomH = roomHeight(usable, borders);
    if (window.width <= roomW && window.height <= roomH) return window;
    // Whichever side is shorter of room decides; the other follows the shape.
    const bool widthDecides = int64_t(roomW) * window.height <= int64_t(roomH) * window.width;
    const int width = widthDecides ? roomW : std::max(1, int(int64_t(window.width) * roomH / window.height));
    const int height = widthDecides ? std::max(1, int(int64_t(window.height) * roomW / window.width)) : roomH;
    PixelRect inside{std::clamp(window.x, usable.x + borders.left, usable.x + borders.left + roomW - width),
                     std::clamp(window.y, usable.y + borders.top, usable.y + borders.top + roomH - height), width, height};
    return inside;
}

bool reachable(const PixelRect& window, const std::vector<PixelRect>& displays) {
    for (const PixelRect& d : displays) {
        const int left = std::max(window.x, d.x), right = std::min(window.x + window.width, d.x + d.width);
        const int top = std::max(window.y, d.y), bottom = std::min(window.y + kGrabStrip, d.y + d.height);
        if (right - left >= kGrabStrip && bottom > top) return true;
    }
    return false;
}

}  // namespace core
