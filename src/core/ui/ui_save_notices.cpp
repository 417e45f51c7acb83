#include "core/ui/ui_save_notices.hpp"

#include "core/ui/ui_painter.hpp"

namespace core {

namespace {
// Reference pixels; the panel sits below the place of the unsaved strip.
constexpr float kTop = 52, kMargin = 16, kLineHeight = 64, kFontSize = 24;
}  // namespace

void SaveNotices::advance(float seconds, const std::vector<std::string>& lines, bool sceneLoaded) {
    // The store only ever adds lines: a copy is taken when one comes, not every frame.
    if (lines.size() != lines_.size()) {
        lines_ = lines;
        shownSeconds_ = 0;
    }
    sceneLoaded_ = sceneLoaded;
    if (!lines_.empty()) shownSeconds_ += seconds;
}

void SaveNotices::paint(UiPainter& painter, Vec2 screen, float scale) const {
    if (!visible()) return;
    painter.setSpace(canvasToWindow(1, screen.y));
    const float top = screen.y - kTop * scale;
    const float height = (kLineHeight * static_cast<float>(lines_.size()) + kMargin) * scale;
    const Box panel{{kMargin * scale, top - height}, {screen.x - kMargin * scale, top}};
    painter.fill(panel, {0.08f, 0.08f, 0.1f, 1});
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float lineTop = top - (kMargin / 2 + kLineHeight * static_cast<float>(i)) * scale;
        const Box line{{panel.min.x + kMargin * scale, lineTop - kLineHeight * scale},
                       {panel.max.x - kMargin * scale, lineTop}};
        painter.text(lines_[i], {kFontSize * scale, TextAnchor::MiddleCenter, true, 1}, line, {1, 0.92f, 0.6f, 1});
    }
}

}  // namespace core
