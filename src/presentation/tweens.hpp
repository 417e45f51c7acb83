#pragma once
// The entrance of a menu panel or button: each time it is enabled it slides
// in over 1 s with the in-out back easing; disabling puts it back where it
// stood, so it slides in again next time it is shown.
#include "core/objects/component.hpp"
#include "core/math/math.hpp"
#include "core/animation/tween.hpp"

#include <array>
#include <cstdint>
#include <string_view>

enum class Tweenbuttons : int32_t {
    inGameEndScroller = 0,  // from where it is to the local origin
    slideToLeftSide = 1,    // the others jump aside along the object's own axes and ease back
    slideToRightSide = 2,
    bringToTop = 3,
    bringToDown = 4,
};

constexpr std::array<std::string_view, 5> enumNames(Tweenbuttons) {
    return {"inGameEndScroller", "slideToLeftSide", "slideToRightSide", "bringToTop", "bringToDown"};
}

class tweens : public core::Behaviour {
public:
    Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;
    core::Vec3 startPos{0};  // local position recorded when enabled
    bool canDisableOnComplete = false;  // deactivate 1.5 s after the entrance

    void OnEnable() override;
    void OnDisable() override;
    void tweenComplete();
    void lateDisable();

    static void describe(core::Describe<tweens>& d);

private:
    core::TweenHandle entrance_;
};
