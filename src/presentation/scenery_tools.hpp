#pragma once
// Scenery helpers: a rock that picks a random heading, the road piece that
// leapfrogs ahead of the player, and components that only mark objects.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"

// On its first frame turns to one of 36 headings (0°, 10°, … 350°) about its
// own Y axis, then removes itself.
class rockRotate : public core::Behaviour {
public:
    void Start() override;
};

// When a collider whose tag contains "Player" enters its trigger volume, moves
// `Way` forward by twice `Distance` along `Way`'s own axes.
class Waygenerator : public core::Behaviour {
public:
    float Distance = 0;
    core::Ref<core::GameObject> Way;

    void OnTriggerEnter(core::Collider& other) override;

    static void describe(core::Describe<Waygenerator>& d);
};

// A marked place; `Assigned` is cleared when it first runs.
class Ponit : public core::Behaviour {
public:
    bool Assigned = false;

    void Start() override;

    static void describe(core::Describe<Ponit>& d);
};

// Marks only.
class rigidbodyTravel : public core::Behaviour {};
class sideStaticObjects : public core::Behaviour {};
