#include "core/ui/ui_layout.hpp"

#include <algorithm>

namespace core {

Affine2 Affine2::inverse() const {
    const glm::mat2 inv = glm::inverse(linear);
    // Solving q = L * p + o for p gives inv * q - inv * o, so `linear` must have a nonzero
    // determinant.
    return {inv, -(inv * offset)};
}

Placement place(const Anchoring& a, const Box& parent, Vec2 offset, const Quat& rotation, Vec2 scale) {
    const Vec2 parentSize = parent.size();
    const Vec2 anchorLow = parent.min + a.anchorMin * parentSize;
    const Vec2 anchorHigh = parent.min + a.anchorMax * parentSize;
    // With anchors 0 and 1 in a parent 200 wide, a sizeDelta of -20 gives 180; with equal anchors
    // sizeDelta is the size itself.
    const Vec2 size = anchorHigh - anchorLow + a.sizeDelta;
    const Vec2 pivotInParent = glm::mix(anchorLow, anchorHigh, a.pivot) + a.anchoredPosition + offset;

    Placement p;
    p.rect = {-a.pivot * size, (Vec2(1) - a.pivot) * size};
    const Vec3 right = rotation * kRight, up = rotation * kUp;
    p.toParent.linear = glm::mat2(Vec2(right) * scale.x, Vec2(up) * scale.y);
    p.toParent.offset = pivotInParent;
    return p;
}

float canvasScale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Twice the reference width and half its height at match 0.5 average to log 0, so the scale is
    // 1.
    return std::exp2(glm::mix(logWidth, logHeight, clamp01(match)));
}

Affine2 canvasToWindow(float scale, float screenHeight) {
    return {glm::mat2(Vec2(scale, 0), Vec2(0, -scale)), Vec2(0, screenHeight)};
}

CanvasFrame fitCanvas(Vec2 screen, Vec2 reference, float match, float extraScale, ScreenInsets insets) {
    // A minimised or 1 x 1 window still gets a usable, invertible frame.
    screen = glm::max(screen, Vec2(1));
    // Insets never take more than half the window each, so a canvas always has room.
    const float top = std::clamp(insets.top, 0.0f, screen.y / 2);
    const float bottom = std::clamp(insets.bottom, 0.0f, screen.y / 2);
    Vec2 area{screen.x, std::max(screen.y - top - bottom, 1.0f)};
    if (reference.x > 0 && reference.y > 0) area.x = std::min(screen.x, area.y * reference.x / reference.y);
    const float scale = canvasScale(area, reference, match) * std::max(extraScale, 0.1f);
    CanvasFrame frame{canvasToWindow(scale, screen.y - bottom), {Vec2(0), area / scale}};
    frame.toWindow.offset.x += (screen.x - area.x) / 2;
    return frame;
}

std::array<Vec2, 4> corners(const Affine2& m, const Box& b) {
    return {m.apply({b.min.x, b.max.y}), m.apply(b.max), m.apply({b.max.x, b.min.y}), m.apply(b.min)};
}

}  // namespace core
