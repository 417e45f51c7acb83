#pragma once
// A backend that takes part in the frame (physics, UI, tweens, renderer, audio,
// downloads). World::step calls the hooks in the documented frame order.
#include <cstddef>

namespace core {

class GameObject;
struct SceneSettings;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void afterInput() {}                // 1: pointer events, downloads
    virtual void physicsStep(float) {}          // 3: after FixedUpdate, delivers contacts
    virtual void animate(float) {}              // 6: tweens and animators
    virtual void visibility() {}                // 8
    virtual void render() {}                    // 9
    virtual void endFrame() {}                  // 10, before destructions
    virtual void sceneLoaded(const SceneSettings&) {}
    // A component that reacts to OnBecameInvisible joined an active object.
    virtual void watcherAttached(GameObject&) {}
};

namespace detail {
size_t nextSystemId();
}

template <class S>
size_t systemId() {
    static const size_t id = detail::nextSystemId();
    return id;
}

}  // namespace core
