#pragma once
// Tweens of UI elements: an anchored position (or one axis of it), an image's
// fill amount and a canvas group's alpha. Same rules as Tweens: from the
// current value when the delay ends, bound to the component.
#include "core/animation/tween.hpp"

namespace core {

class CanvasGroup;
class Image;
class RectTransform;

TweenHandle tweenAnchoredPosition(Tweens& tweens, RectTransform& rect, const Vec2& to, float duration,
                                  TweenOptions options = {});
TweenHandle tweenAnchoredX(Tweens& tweens, RectTransform& rect, float to, float duration, TweenOptions options = {});
TweenHandle tweenAnchoredY(Tweens& tweens, RectTransform& rect, float to, float duration, TweenOptions options = {});
TweenHandle tweenFillAmount(Tweens& tweens, Image& image, float to, float duration, TweenOptions options = {});
TweenHandle tweenAlpha(Tweens& tweens, CanvasGroup& group, float to, float duration, TweenOptions options = {});

}  // namespace core
