#pragma once
// A tiny immediate-mode API for OnGUI code: boxes and labels in window pixels
// from the top left, drawn over every canvas in the order of the calls.
#include "core/render/sprite_batch.hpp"
#include "core/ui/text.hpp"

#include <string_view>

namespace core {

class World;

namespace gui {

void box(World& world, const Rect& rect, const Color& color = {0, 0, 0, 0.6f});
void label(World& world, const Rect& rect, std::string_view text, int fontSize = 24,
           const Color& color = {1, 1, 1, 1}, TextAnchor alignment = TextAnchor::UpperLeft);

}  // namespace gui
}  // namespace core
