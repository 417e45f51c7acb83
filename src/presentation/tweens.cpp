#include "presentation/tweens.hpp"

#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(tweens);

namespace {

constexpr float kEntranceSeconds = 1;
constexpr float kDisableDelay = 1.5f;
constexpr float kSideOffset = 20;
constexpr float kVerticalOffset = 40;

}  // namespace

void tweens::OnEnable() {
    // Recorded before the switch moves anything, because it is both the tween's target in the four
    // offset cases and the position restored later.
    startPos = transform().localPosition();
    core::Vec3 target = startPos;
    switch (buttonTween) {
        case Tweenbuttons::inGameEndScroller: target = core::Vec3(0); break;
        // Without rotation, a resting x of 5 starts at −15 and eases back to 5.
        case Tweenbuttons::slideToLeftSide: transform().translate({-kSideOffset, 0, 0}); break;
        case Tweenbuttons::slideToRightSide: transform().translate({kSideOffset, 0, 0}); break;
        case Tweenbuttons::bringToTop: transform().translate({0, kVerticalOffset, 0}); break;
        case Tweenbuttons::bringToDown: transform().translate({0, -kVerticalOffset, 0}); break;
        // A value outside the enum starts no tween, so the object stays where it is.
        default: return;
    }
    entrance_ = world().system<core::Tweens>().moveLocal(
        gameObject(), target, kEntranceSeconds,
        {.ease = core::Ease::InOutBack, .owner = this, .onComplete = [this] { tweenComplete(); }});
}

void tweens::OnDisable() {
    // A panel hidden mid-entrance must not be dragged on while it is away.
    world().system<core::Tweens>().cancel(entrance_);
    transform().setLocalPosition(startPos);
}

void tweens::tweenComplete() {
    if (canDisableOnComplete) invoke("lateDisable", kDisableDelay);
}

void tweens::lateDisable() {
    transform().setLocalPosition(startPos);
    gameObject().SetActive(false);
}

void tweens::describe(core::Describe<tweens>& d) {
    d.field("buttonTween", &tweens::buttonTween)
        .field("startPos", &tweens::startPos)
        .field("canDisableOnComplete", &tweens::canDisableOnComplete)
        .method("tweenComplete", &tweens::tweenComplete)
        .method("lateDisable", &tweens::lateDisable);

}
