#include "core/platform/window_fit.hpp"

#include <algorithm>

namespace core {

namespace {
constexpr int kSmallestHeight = 160;
constexpr int kGrabStrip = 32;  // pixels of the top edge a player can drag
}  // namespace

PixelRect fitPortrait(const PixelRect& usable) {
    const int roomHeight = std::max(usable.height - kDecorationAllowance, 1);
    int height = std::min(roomHeight, usable.width * kPortraitHeight / kPortraitWidth);
    height = std::max(height, kSmallestHeight);
    const int width = height * kPortraitWidth / kPortraitHeight;
    // The title bar sits above the client area: centre the two together.
    return {usable.x + (usable.width - width) / 2, usable.y + (usable.height - height + kDecorationAllowance) / 2,
            width, height};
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
