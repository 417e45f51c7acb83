#include "ads/banner_ad_view.hpp"

#include "ads/ad_types.hpp"
#include "core/objects/game_object.hpp"
#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/ui/ui_system.hpp"
#include "core/objects/world.hpp"

#include <algorithm>

DM_REGISTER_COMPONENT(BannerAdView);

namespace {

// The standard sizes in device points.
core::Vec2 bannerPoints(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return {320, 50};
        case BannerSize::MediumRectangle: return {300, 250};
        case BannerSize::IABBanner: return {468, 60};
        case BannerSize::Leaderboard: return {728, 90};
        // Takes the 320 by 50 fallback, of which place() keeps the height and replaces the width.
        case BannerSize::SmartBanner: break;
    }
    return {320, 50};
}

// Anchors are fractions of the parent, with y growing upwards: 0 is the bottom edge, 1 the top.
core::Vec2 anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: break;
    }
    return {0.5f, 0.5f};
}

}  // namespace

void BannerAdView::describe(core::Describe<BannerAdView>& d) {
    d.field("canvas", &BannerAdView::canvas)
        .field("strip", &BannerAdView::strip)
        .field("picture", &BannerAdView::picture)
        .method("Tap", &BannerAdView::Tap);
}

void BannerAdView::Awake() { setVisible(false); }

void BannerAdView::LateUpdate() { world().system<core::Ui>().safeArea = keptClear(); }

void BannerAdView::OnDestroy() {
    if (auto* ui = world().findSystem<core::Ui>()) ui->safeArea = {};
}

// A strip along the top or bottom edge; one in the middle (a medium rectangle) has no edge to keep.
core::ScreenInsets BannerAdView::keptClear() const {
    if (!visible() || !strip) return {};
    const float height = strip->sizeDelta.y * world().system<core::Ui>().scaleFactor(*canvas);
    if (strip->anchorMin.y >= 1) return {height, 0};
    if (strip->anchorMax.y <= 0) return {0, height};
    return {};
}

void BannerAdView::place(BannerSize size, AdPosition position) {
    if (!strip) return;
    // A device point is 1.6 canvas units: a banner keeps clear of the menus' bottom buttons.
    core::Vec2 extent = bannerPoints(size) * 1.6f;
    // A leaderboard comes to 1164.8 by 144 units; if the width were 1000, it would shrink to 1000
    // by about 123.6.
    const float width = core::kReferenceResolution.x;
    // A smart banner spans the screen; one wider than the screen keeps its shape.
    if (size == BannerSize::SmartBanner) extent = {width, extent.y};
    else if (extent.x > width) extent = {width, extent.y * width / extent.x};
    const core::Vec2 anchor = anchorOf(position);
    // Sharing one point between anchors and pivot puts the strip's own corner on the matching
    // corner: BottomRight gives {1, 0} for both, so no offset is needed.
    strip->anchorMin = strip->anchorMax = strip->pivot = anchor;
    strip->anchoredPosition = {0, 0};
    strip->sizeDelta = extent;
}

void BannerAdView::setPicture(core::Picture p) {
    if (picture) picture->setTexture(std::move(p));
}

void BannerAdView::setVisible(bool v) {
    if (canvas) canvas->setEnabled(v);
}

bool BannerAdView::visible() const { return canvas && canvas->enabled(); }

void BannerAdView::Tap() {
    // Calling an empty std::function would throw, so a tap without a listener is dropped.
    if (clicked) clicked();
}
