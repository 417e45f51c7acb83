/*
 * Starts tweens on single UI properties. Each helper hands Tweens a getter, a setter and the
 * target value, and passes the component along as the tween's owner. The two lambdas run after the
 * helper has returned, so they capture a plain pointer to the component, which must still exist
 * whenever they are called.
 */
#include "core/animation/tween_ui.hpp"

#include "core/ui/ui_canvas.hpp"
#include "core/ui/ui_image.hpp"
#include "core/ui/ui_rect_transform.hpp"

namespace core {

TweenHandle tweenAnchoredPosition(Tweens& tweens, RectTransform& rect, const Vec2& to, float duration,
                                  TweenOptions options) {
    RectTransform* r = &rect;
    return tweens.value(
        rect, [r] { return r->anchoredPosition; }, [r](const Vec2& v) { r->anchoredPosition = v; }, to, duration,
        std::move(options));
}

// Writes x alone, so it can run beside a tweenAnchoredY on the same rect; tweenAnchoredPosition
// writes both axes at each step.
TweenHandle tweenAnchoredX(Tweens& tweens, RectTransform& rect, float to, float duration, TweenOptions options) {
    RectTransform* r = &rect;
    return tweens.value(
        rect, [r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; }, to, duration,
        std::move(options));
}

TweenHandle tweenAnchoredY(Tweens& tweens, RectTransform& rect, float to, float duration, TweenOptions options) {
    RectTransform* r = &rect;
    return tweens.value(
        rect, [r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; }, to, duration,
        std::move(options));
}

TweenHandle tweenFillAmount(Tweens& tweens, Image& image, float to, float duration, TweenOptions options) {
    Image* i = &image;
    // The cast makes the getter yield a plain float, matching the setter's argument and `to`.
    return tweens.value(
        image, [i] { return static_cast<float>(i->fillAmount); }, [i](float v) { i->fillAmount = v; }, to, duration,
        std::move(options));
}

TweenHandle tweenAlpha(Tweens& tweens, CanvasGroup& group, float to, float duration, TweenOptions options) {
    CanvasGroup* g = &group;
    return tweens.value(
        group, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration, std::move(options));
}

}  // namespace core
