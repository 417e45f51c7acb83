#pragma once
// Scene data may leave a reference empty; switching such an object is a no-op.
#include "core/objects/game_object.hpp"
#include "core/objects/object.hpp"

inline void setActiveIfSet(const core::Ref<core::GameObject>& object, bool active) {
    if (core::GameObject* target = object.get()) target->SetActive(active);
}
