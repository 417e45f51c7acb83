/*
 * Adds up how long writes have been waiting and paints a full-width strip once that passes the
 * threshold; one frame with nothing waiting resets the sum.
 */
#include "core/ui/ui_unsaved_notice.hpp"

#include "core/ui/ui_painter.hpp"

namespace core {

namespace {
constexpr float kHeight = 44, kFontSize = 22;  // reference pixels
}  // namespace

void UnsavedNotice::advance(float seconds, bool unsaved) { unsavedSeconds_ = unsaved ? unsavedSeconds_ + seconds : 0; }

void UnsavedNotice::paint(UiPainter& painter, Vec2 screen, float scale) const {
    if (!visible()) return;
    painter.setSpace(canvasToWindow(1, screen.y));
    // At scale 2 and height 1080 this spans y 992 to 1080.
    const Box strip{{0, screen.y - kHeight * scale}, {screen.x, screen.y}};
    painter.fill(strip, {0.45f, 0.05f, 0.05f, 0.85f});
    painter.text(kText, {kFontSize * scale, TextAnchor::MiddleCenter, false, 1}, strip, {1, 1, 1, 1});
}

}  // namespace core
