#pragma once
// The free places on each side of the vehicle, claimed and given back by the
// smart zombies. Class-wide: shared by every zombie of the scene.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"

#include <vector>

namespace core {
class GameObject;
}

class ZombiestargetLeft : public core::Behaviour {
public:
    static inline std::vector<core::Ref<core::GameObject>> Avalabletargets;
    static inline const core::ClassWideReset AvalabletargetsReset{Avalabletargets};

    void OnEnable() override;

};

class ZombiestargetRight : public core::Behaviour {
public:
    static inline std::vector<core::Ref<core::GameObject>> Avalabletargets;
    static inline const core::ClassWideReset AvalabletargetsReset{Avalabletargets};

    void OnEnable() override;

};
