/*
 * Moves properties of objects towards a goal over time and reports completion. The starters wrap a
 * property in a getter and setter over Vec4, so one stepping routine serves positions, scales,
 * floats and pairs. The frame pass steps tweens_, while tweens started by a callback wait in
 * added_ and cancelling merely raises a flag. The list therefore keeps its size while it is
 * walked, and finished entries are erased afterwards.
 */
#include "core/animation/tween.hpp"

#include "core/animation/animation_curve.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <algorithm>

namespace core {

namespace {

// Sixty frames of 1/60 s may sum to a hair under one second.
constexpr float kTimeSlack = 1e-5f;

// Whatever is not a Component is cast to GameObject without a check, so a target must be one of
// the two.
GameObject& hostOf(Object& target) {
    if (auto* component = dynamic_cast<Component*>(&target)) return component->gameObject();
    return static_cast<GameObject&>(target);
}

}  // namespace

// Zero tangents make the inner keys turning points, so their values are the exact peaks of the
// swings.
float Tweens::punchShape(float t) {
    // A hit, then swings that die away: peak 1 early, rest at 0 at the end.
    static const AnimationCurve shape{{{0, 0, 0, 0},
                                       {0.1f, 1, 0, 0},
                                       {0.3f, -0.3f, 0, 0},
                                       {0.5f, 0.12f, 0, 0},
                                       {0.7f, -0.04f, 0, 0},
                                       {1, 0, 0, 0}}};
    return shape.evaluate(t);
}

TweenHandle Tweens::moveLocal(GameObject& target, const Vec3& to, float duration, TweenOptions options) {
    // The lambdas hold a bare pointer. They are called from advance, which animate reaches only
    // after alive has checked the target.
    GameObject* go = &target;
    return add(
        target, target, [go] { return Vec4(go->transform.localPosition(), 0); },
        [go](const Vec4& v) { go->transform.setLocalPosition(Vec3(v)); }, Vec4(to, 0), duration, std::move(options),
        false);
}

TweenHandle Tweens::punchScale(GameObject& target, const Vec3& amount, float duration, TweenOptions options) {
    GameObject* go = &target;
    return add(
        target, target, [go] { return Vec4(go->transform.localScale(), 0); },
        [go](const Vec4& v) { go->transform.setLocalScale(Vec3(v)); }, Vec4(amount, 0), duration, std::move(options),
        true);
}

TweenHandle Tweens::value(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                          float duration, TweenOptions options) {
    // The float travels in x with the rest zero. The host is the component's object, which lets a
    // cancel by object find this tween.
    return add(
        target, hostOf(target), [get = std::move(get)] { return Vec4(get(), 0, 0, 0); },
        [set = std::move(set)](const Vec4& v) { set(v.x); }, Vec4(to, 0, 0, 0), duration, std::move(options), false);
}

TweenHandle Tweens::value(Object& target, std::function<Vec2()> get, std::function<void(const Vec2&)> set,
                          const Vec2& to, float duration, TweenOptions options) {
    return add(
        target, hostOf(target), [get = std::move(get)] { return Vec4(get(), 0, 0); },
        [set = std::move(set)](const Vec4& v) { set(Vec2(v)); }, Vec4(to, 0, 0), duration, std::move(options), false);
}

TweenHandle Tweens::add(Object& target, GameObject& host, std::function<Vec4()> get,
                        std::function<void(const Vec4&)> set, const Vec4& to, float duration, TweenOptions options,
                        bool punch) {
    Tween tween;
    // Ids start at 1, so an empty handle matches no tween.
    tween.id = nextId_++;
    tween.target = &target;
    tween.host = &host;
    // Tells a tween that never had an owner from one whose owner has died, since the reference is
    // empty in both cases.
    tween.hasOwner = options.owner != nullptr;
    tween.owner = options.owner;
    tween.get = std::move(get);
    tween.set = std::move(set);
    tween.to = to;
    tween.punch = punch;
    // A negative duration becomes 0, which finishes on the first step after the delay.
    tween.duration = std::max(0.0f, duration);
    tween.options = std::move(options);
    // Taken before the push moves the tween away. During a pass the push goes to added_, because
    // growing tweens_ could reallocate it under the reference animate holds.
    const TweenHandle handle{tween.id};
    (inPass_ ? added_ : tweens_).push_back(std::move(tween));
    return handle;
}

bool Tweens::alive(const Tween& tween) const {
    return !tween.finished && tween.target && (!tween.hasOwner || tween.owner);
}

void Tweens::animate(float deltaTime) {
    // The parameter carries scaled time, so tweens that ignore the time scale need the world's own
    // unscaled step.
    const float unscaled = world_.time.unscaledDeltaTime;
    inPass_ = true;
    // Callbacks may start tweens (they wait in added_) or cancel any (a flag).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tween = tweens_[i];
        if (!alive(tween)) {
            // Flagged without calling onComplete, then erased below.
            tween.finished = true;
            continue;
        }
        advance(tween, tween.options.unscaledTime ? unscaled : deltaTime);
    }
    inPass_ = false;
    // Waits until the loop is over: erasing inside it would shift entries and could destroy a
    // callback that is still running.
    std::erase_if(tweens_, [](const Tween& t) { return t.finished; });
    // These get their first step in the next pass. One cancelled while waiting moves over too and
    // is dropped there.
    for (Tween& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

void Tweens::advance(Tween& tween, float deltaTime) {
    tween.elapsed += deltaTime;
    const float local = tween.elapsed - tween.options.delay;
    if (local < -kTimeSlack) return;
    if (!tween.begun) {
        tween.begun = true;
        // Read after the delay, so changes made to the value while waiting are the starting point.
        tween.from = tween.get();
    }
    const bool done = local >= tween.duration - kTimeSlack;
    // A zero duration is always done here, so it never reaches the division. With delay 0.5,
    // duration 2 and elapsed 1, local is 0.5 and t is 0.25; a linear move from 0 to 8 writes 2.
    const float t = done ? 1.0f : std::clamp(local / tween.duration, 0.0f, 1.0f);
    if (tween.punch) tween.set(tween.from + tween.to * punchShape(t));
    else if (done) tween.set(tween.to);  // exactly, whatever the easing's rounding
    else tween.set(tween.from + (tween.to - tween.from) * ease(tween.options.ease, t));
    if (!done) return;
    // Set before the callback, so inside it this tween already counts as not running.
    tween.finished = true;
    if (tween.options.onComplete) tween.options.onComplete();
}

void Tweens::cancel(TweenHandle handle) {
    auto stop = [handle](Tween& t) {
        if (t.id == handle.id) t.finished = true;
    };
    // Both lists are searched, since a tween started earlier in the same pass is still in added_.
    std::for_each(tweens_.begin(), tweens_.end(), stop);
    std::for_each(added_.begin(), added_.end(), stop);
}

void Tweens::cancel(const GameObject& target) {
    auto stop = [&target](Tween& t) {
        if (t.host == &target) t.finished = true;
    };
    std::for_each(tweens_.begin(), tweens_.end(), stop);
    std::for_each(added_.begin(), added_.end(), stop);
}

void Tweens::cancel(const Component& target) {
    auto stop = [&target](Tween& t) {
        // Compares the target, not the host, so tweens on the object itself or on its other
        // components go on.
        if (t.target.get() == &target) t.finished = true;
    };
    std::for_each(tweens_.begin(), tweens_.end(), stop);
    std::for_each(added_.begin(), added_.end(), stop);
}

// A tween still waiting out its delay counts as running.
bool Tweens::isRunning(TweenHandle handle) const {
    auto running = [this, handle](const Tween& t) { return t.id == handle.id && alive(t); };
    return std::any_of(tweens_.begin(), tweens_.end(), running) || std::any_of(added_.begin(), added_.end(), running);
}

bool Tweens::isTweening(const GameObject& target) const {
    auto on = [this, &target](const Tween& t) { return t.host == &target && alive(t); };
    return std::any_of(tweens_.begin(), tweens_.end(), on) || std::any_of(added_.begin(), added_.end(), on);
}

size_t Tweens::count() const {
    // Cancelled tweens and those with a dead target stay listed until the next pass, so the list
    // sizes alone would count too many.
    auto live = [this](const Tween& t) { return alive(t); };
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
}

}  // namespace core
