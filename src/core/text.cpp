/*
 * Registers the Text and TextMesh components through the reflection macro.
 */
#include "core/text.hpp"

#include "core/reflection.hpp"

namespace core {
DM_REGISTER_COMPONENT(Text);
DM_REGISTER_COMPONENT(TextMesh);
}  // namespace core
