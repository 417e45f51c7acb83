#include "core/ui/ui_rect_transform.hpp"

#include "core/objects/reflection.hpp"

namespace core {
DM_REGISTER_COMPONENT(RectTransform);
}  // namespace core
