/*
 * Writes the name passed to Pressed to the world's info log.
 */
#include "core/button_name_log.hpp"

#include "core/world.hpp"

namespace core {

DM_REGISTER_COMPONENT(ButtonNameLog);

void ButtonNameLog::Pressed(std::string buttonName) { world().log().infof("button pressed: {}", buttonName); }

}  // namespace core
