/*
 * Hands RectTransform to the component registration macro at namespace scope.
 */
#include "core/ui/ui_rect_transform.hpp"

#include "core/objects/game_object.hpp"

namespace core {
DM_REGISTER_COMPONENT(RectTransform);
}  // namespace core
