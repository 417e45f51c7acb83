/*
 * Registers RectTransform as a component from inside namespace core.
 */
#include "core/ui_rect_transform.hpp"

#include "core/reflection.hpp"

namespace core {
DM_REGISTER_COMPONENT(RectTransform);
}  // namespace core
