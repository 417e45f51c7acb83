#pragma once
#include "core/objects/object.hpp"
#include "core/time/routine.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class ClassInfo;
class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;
// A component class lists its data in `static void describe(Describe<Self>& d);`,
// defined in its .cpp (reflection.hpp).
template <class T>
class Describe;

// The engine calls these hooks at fixed moments of the frame (see World::step).
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const ClassInfo& classInfo() const { return *classInfo_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled and on an object that is active with all its ancestors.
    bool isActiveAndEnabled() const { return live_; }

    // Calls of one of this class's named operations, on scaled time. The name is
    // resolved here, once; an unknown name is logged and ignored.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float repeatRate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;
    // Runs at once up to its first wait; stops with the component or its object.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults drop the component from their dispatch list after one call,
    // so only components that override a hook pay for it each frame.
    virtual void Update() { hooks_ &= ~kHookUpdate; }
    virtual void FixedUpdate() { hooks_ &= ~kHookFixedUpdate; }
    virtual void LateUpdate() { hooks_ &= ~kHookLateUpdate; }
    virtual void OnGUI() { hooks_ &= ~kHookOnGUI; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnBecameInvisible() {}
    virtual void OnMouseDown() {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

    static constexpr uint8_t kHookUpdate = 1;
    static constexpr uint8_t kHookFixedUpdate = 2;
    static constexpr uint8_t kHookLateUpdate = 4;
    static constexpr uint8_t kHookOnGUI = 8;
    uint8_t hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // isActiveAndEnabled, kept up to date by the cascade
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    uint8_t hooks_ = kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookOnGUI;
};

// Base of the game's components.
class Behaviour : public Component {};

}  // namespace core
