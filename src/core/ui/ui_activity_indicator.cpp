/*
 * Draws a wheel of twelve white bars around the middle of the screen and turns it once a second.
 * The phase moves only while the wheel is shown, so hiding freezes it and showing resumes from the
 * same place; painting turns the phase into a leading bar and fades the rest behind it.
 */
#include "core/ui/ui_activity_indicator.hpp"

#include "core/ui/ui_painter.hpp"

#include <cmath>

namespace core {

namespace {
constexpr int kSpokes = 12;
constexpr float kTurnsPerSecond = 1;
constexpr float kRadius = 36, kSpokeLength = 22, kSpokeWidth = 8;  // reference pixels
}  // namespace

void ActivityIndicator::advance(float seconds) {
    if (visible_) phase_ = std::fmod(phase_ + seconds * kTurnsPerSecond, 1.0f);
}

void ActivityIndicator::paint(UiPainter& painter, Vec2 screen, float scale) const {
    if (!visible_) return;
    // The wheel steps a spoke at a time; the leading spoke is brightest.
    const int lead = static_cast<int>(phase_ * kSpokes) % kSpokes;
    const Affine2 toWindow = canvasToWindow(1, screen.y);
    const Vec2 centre{screen.x * 0.5f, screen.y * 0.5f};
    for (int i = 0; i < kSpokes; ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / kSpokes;
        const Vec2 dir{std::sin(angle), std::cos(angle)};
        const Vec2 side{dir.y, -dir.x};
        const Affine2 spoke{glm::mat2(side * scale, dir * scale), centre};
        painter.setSpace(toWindow * spoke);
        // Adding kSpokes keeps the remainder from going negative: lead 0 and spoke 1 give 11, the
        // faintest at alpha 0.22.
        const int behind = (lead - i + kSpokes) % kSpokes;
        const float alpha = 1.0f - static_cast<float>(behind) / kSpokes * 0.85f;
        painter.fill({{-kSpokeWidth * 0.5f, kRadius - kSpokeLength}, {kSpokeWidth * 0.5f, kRadius}}, {1, 1, 1, alpha});
    }
}

}  // namespace core
