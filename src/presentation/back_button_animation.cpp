#include "presentation/back_button_animation.hpp"

#include "core/animation/tween_ui.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(BackButtonAnimation);

void BackButtonAnimation::Start() {
    auto* rect = gameObject().GetComponent<core::RectTransform>();
    // Without a RectTransform the button stays where it is and only a warning is logged.
    if (!rect) {
        world().log().warningf("BackButtonAnimation on '{}': no RectTransform to move", gameObject().name);
        return;
    }
    core::tweenAnchoredY(world().system<core::Tweens>(), *rect, yAxis, time,
                         {.ease = core::Ease::OutBounce, .delay = delay});
}

void BackButtonAnimation::describe(core::Describe<BackButtonAnimation>& d) {
    d.field("yAxis", &BackButtonAnimation::yAxis)
        .field("time", &BackButtonAnimation::time)
        .field("delay", &BackButtonAnimation::delay);

}
