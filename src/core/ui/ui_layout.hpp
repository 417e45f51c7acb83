#pragma once
// Layout math of the canvases, free of any object: where a rectangle sits in
// its parent, and how a canvas scales from its reference resolution. Canvas
// units have y up and the origin at the bottom left, as layouts are written.
#include "core/math/math.hpp"

#include <array>

namespace core {

// p' = linear * p + offset.
struct Affine2 {
    glm::mat2 linear{1.0f};
    Vec2 offset{0};

    Vec2 apply(Vec2 p) const { return linear * p + offset; }
    Affine2 operator*(const Affine2& inner) const { return {linear * inner.linear, linear * inner.offset + offset}; }
    Affine2 inverse() const;
};

// An axis-aligned rectangle in some element's own space.
struct Box {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct Anchoring {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};
};

// The element's own space has its origin at the pivot; `toParent` maps it into
// the parent's space. `offset`, `scale` and the rotation come from the
// object's Transform, so code that moves, spins or punches a UI object works.
struct Placement {
    Affine2 toParent;
    Box rect;
};

Placement place(const Anchoring& a, const Box& parent, Vec2 offset = Vec2(0), const Quat& rotation = identityQuat(),
                Vec2 scale = Vec2(1));

// Scale from canvas units to pixels: the reference resolution is fitted to the
// screen by width (match 0), by height (match 1) or between, in log space.
float canvasScale(Vec2 screen, Vec2 reference, float matchWidthOrHeight);

// Window pixels along the top and bottom edges that canvases keep clear of,
// the way a phone keeps its notch clear: a banner's strip while it shows.
struct ScreenInsets {
    float top = 0;
    float bottom = 0;
};

// Where a screen-space canvas lies: fitted into the window between the
// insets; a window wider than the reference's aspect shows it in a centred
// column of that aspect (the world fills the sides), drawn `extraScale`
// times larger than the fitted scale.
struct CanvasFrame {
    Affine2 toWindow;  // canvas units to window pixels
    Box rect;          // the canvas in its own units
};
CanvasFrame fitCanvas(Vec2 screen, Vec2 reference, float matchWidthOrHeight, float extraScale = 1,
                      ScreenInsets insets = {});

// Canvas units (y up) to window pixels (y down) for a screen of this height.
Affine2 canvasToWindow(float scale, float screenHeight);

// Corners in the order the sprite batch takes them: top-left, top-right,
// bottom-right, bottom-left.
std::array<Vec2, 4> corners(const Affine2& toScreen, const Box& box);

}  // namespace core
