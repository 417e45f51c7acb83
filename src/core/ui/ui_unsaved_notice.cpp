#include "core/ui/ui_unsaved_notice.hpp"

#include "core/ui/ui_painter.hpp"

#include <fmt/format.h>

namespace core {

namespace {
constexpr float kHeight = 44, kFontSize = 22;  // reference pixels
}  // namespace

void UnsavedNotice::advance(float seconds, bool unsaved, bool unreachable, std::string_view cause) {
    unsavedSeconds_ = unsaved ? unsavedSeconds_ + seconds : 0;
    unreachable_ = unreachable;
    if (!visible() || (cause == cause_ && !text_.empty())) return;
    cause_ = cause;
    text_ = fmt::format("Progress not saved yet - {}. Retrying...",
                        cause_.empty() ? std::string_view("the save cannot be written") : std::string_view(cause_));
}

void UnsavedNotice::paint(UiPainter& painter, Vec2 screen, float scale) const {
    if (!visible()) return;
    painter.setSpace(canvasToWindow(1, screen.y));
    const Box strip{{0, screen.y - kHeight * scale}, {screen.x, screen.y}};
    painter.fill(strip, {0.45f, 0.05f, 0.05f, 0.85f});
    painter.text(text_, {kFontSize * scale, TextAnchor::MiddleCenter, false, 1}, strip, {1, 1, 1, 1});
}

}  // namespace core
