#include "core/ui/button_name_log.hpp"

#include "core/objects/world.hpp"

namespace core {

DM_REGISTER_COMPONENT(ButtonNameLog);

void ButtonNameLog::Pressed(std::string buttonName) { world().log().infof("button pressed: {}", buttonName); }


void ButtonNameLog::describe(Describe<ButtonNameLog>& d) {
    d.method("Pressed", &ButtonNameLog::Pressed);

}
}  // namespace core
