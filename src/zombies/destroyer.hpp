#pragma once
// Removes its object once no camera sees it.
#include "core/component.hpp"
#include "core/reflection.hpp"

class Destroyer : public core::Behaviour {
public:
    void OnBecameInvisible() override;

    static void describe(core::Describe<Destroyer>&) {}
};
