#include "core/ui/ui_address_notice.hpp"

#include "core/ui/ui_painter.hpp"

namespace core {

namespace {
// Reference pixels, above the bottom banner's place.
constexpr float kBottom = 150, kMargin = 16, kHeadingSize = 24, kAddressSize = 20, kLineHeight = 40;
constexpr size_t kLongestShown = 160;
}  // namespace

void AddressNotice::show(std::string_view address) {
    address_ = address.size() > kLongestShown ? std::string(address.substr(0, kLongestShown)) + "..." : std::string(address);
    shownSeconds_ = 0;
}

void AddressNotice::advance(float seconds) {
    if (visible()) shownSeconds_ += seconds;
}

void AddressNotice::paint(UiPainter& painter, Vec2 screen, float scale) const {
    if (!visible()) return;
    painter.setSpace(canvasToWindow(1, screen.y));
    const float bottom = kBottom * scale;
    const Box panel{{kMargin * scale, bottom}, {screen.x - kMargin * scale, bottom + (2 * kLineHeight + kMargin) * scale}};
    painter.fill(panel, {0.08f, 0.08f, 0.1f, 0.94f});
    const float left = panel.min.x + kMargin * scale, right = panel.max.x - kMargin * scale;
    const float top = panel.max.y - kMargin / 2 * scale;
    painter.text(kHeading, {kHeadingSize * scale, TextAnchor::MiddleCenter, false, 1},
                 {{left, top - kLineHeight * scale}, {right, top}}, {1, 0.92f, 0.6f, 1});
    painter.text(address_, {kAddressSize * scale, TextAnchor::MiddleCenter, true, 1, FontFace::Plain},
                 {{left, top - 2 * kLineHeight * scale}, {right, top - kLineHeight * scale}}, {1, 1, 1, 1});
}

}  // namespace core
