#include "flow/env_select_animation.hpp"

#include "core/animation/tween_ui.hpp"
#include "core/objects/world.hpp"
#include "core/ui/ui_rect_transform.hpp"

DM_REGISTER_COMPONENT(EnvSelectAnimation);

void EnvSelectAnimation::Start() {
    auto* rect = gameObject().GetComponent<core::RectTransform>();
    if (!rect) {
        world().log().warningf("EnvSelectAnimation on '{}': no RectTransform to slide", gameObject().name);
        return;
    }
    core::tweenAnchoredX(world().system<core::Tweens>(), *rect, xAxis, time,
                         {.ease = core::Ease::OutBounce, .delay = delay, .owner = this});
}

void EnvSelectAnimation::describe(core::Describe<EnvSelectAnimation>& d) {
    d.field("xAxis", &EnvSelectAnimation::xAxis)
        .field("time", &EnvSelectAnimation::time)
        .field("delay", &EnvSelectAnimation::delay);

}
