#pragma once
// Removes its object once no camera sees it.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

class Destroyer : public core::Behaviour {
public:
    void OnBecameInvisible() override;

};
