#pragma once
// Tweens: a value eased from where it is to a target over a time, after an
// optional delay, then a completion callback. Each tween is bound to a target
// object; when the target (or the optional owner) is destroyed the tween stops
// silently, without its callback. Scaled time by default, so a time scale of 0
// holds every tween where it is.
//
//   world().system<core::Tweens>().moveLocal(gameObject(), startPos, 1.0f,
//       {.ease = core::Ease::InOutBack, .owner = this, .onComplete = [this] { tweenComplete(); }});
//
// The UI tweens (anchored position, fill amount, alpha) are in tween_ui.hpp.
#include "core/animation/easing.hpp"
#include "core/objects/engine_system.hpp"
#include "core/math/math.hpp"
#include "core/objects/object.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class Component;
class GameObject;
class World;

struct TweenOptions {
    Ease ease = Ease::Linear;
    float delay = 0;            // seconds before the value starts to move
    bool unscaledTime = false;  // true: runs on while the game is paused
    // Optional: a component whose death also stops the tween (the one the
    // completion callback calls into).
    Object* owner = nullptr;
    std::function<void()> onComplete = {};  // once, after the final value is written
};

// Zero means none.
struct TweenHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

class Tweens final : public EngineSystem {
public:
    explicit Tweens(World& world) : world_(world) {}

    // The local position of the object, from where it is when the delay ends.
    TweenHandle moveLocal(GameObject& target, const Vec3& to, float duration, TweenOptions options = {});
    // The local scale overshoots by `amount` and springs back to where it was
    // in a few dying swings.
    TweenHandle punchScale(GameObject& target, const Vec3& amount, float duration, TweenOptions options = {});
    // Any float of the target, read when the delay ends and written each frame.
    TweenHandle value(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration, TweenOptions options = {});
    TweenHandle value(Object& target, std::function<Vec2()> get, std::function<void(const Vec2&)> set,
                      const Vec2& to, float duration, TweenOptions options = {});

    // Stops without calling back: one tween, every tween bound to an object
    // (its components' tweens included), or those bound to one component.
    void cancel(TweenHandle handle);
    void cancel(const GameObject& target);
    void cancel(const Component& target);
    bool isRunning(TweenHandle handle) const;
    bool isTweening(const GameObject& target) const;
    size_t count() const;

    void animate(float deltaTime) override;

    // The shape of a punch over normalised time: 0 at both ends, 1 at its peak.
    static float punchShape(float t);

private:
    struct Tween {
        uint32_t id = 0;
        Ref<Object> target;
        Ref<GameObject> host;  // the target's object, for cancel by object
        Ref<Object> owner;
        bool hasOwner = false;
        std::function<Vec4()> get;
        std::function<void(const Vec4&)> set;
        Vec4 from{0};
        Vec4 to{0};      // the peak offset for a punch
        bool punch = false;
        float duration = 0;
        float elapsed = 0;
        bool begun = false;
        bool finished = false;
        TweenOptions options;
    };

    TweenHandle add(Object& target, GameObject& host, std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                    const Vec4& to, float duration, TweenOptions options, bool punch);
    bool alive(const Tween& tween) const;
    void advance(Tween& tween, float deltaTime);

    World& world_;
    std::vector<Tween> tweens_;
    std::vector<Tween> added_;  // started during a pass; they join after it
    bool inPass_ = false;
    uint32_t nextId_ = 1;
};

}  // namespace core
