#pragma once
// A handler for trying out buttons: logs the name of the button that called it.
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

#include <string>

namespace core {

class ButtonNameLog final : public Behaviour {
public:
    void Pressed(std::string buttonName);

    static void describe(Describe<ButtonNameLog>& d);
};

}  // namespace core
