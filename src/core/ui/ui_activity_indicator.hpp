#pragma once
// The platform's spinning "please wait" wheel, drawn over everything in the
// middle of the screen while shown. It turns on unscaled time, so it keeps
// turning while the game is paused or a scene loads.
#include "core/math/math.hpp"

namespace core {

class UiPainter;

class ActivityIndicator {
public:
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool visible() const { return visible_; }

    void advance(float unscaledSeconds);
    // `scale` is a screen-space canvas's scale, so the wheel keeps its size on any screen.
    void paint(UiPainter& painter, Vec2 screen, float scale) const;

private:
    bool visible_ = false;
    float phase_ = 0;  // turns, 0 … 1
};

}  // namespace core
